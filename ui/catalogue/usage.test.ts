import { describe, expect, it } from "vitest";
import { hymns } from "./hymns";
import type { OwnHymn } from "./own";
import { deriveOwnHymn } from "./ownRecords";
import { deriveHymn } from "./records";
import { usageEntry, type UsageEntry } from "./usage";

const IDENTITY = "0b1e9a5c-3f2d-4c8e-9a1b-2c3d4e5f6a7b";

function own(fields: Partial<OwnHymn>) {
  const hymn: OwnHymn = {
    identity: IDENTITY,
    title: "Grande é o Senhor",
    otherTitles: [],
    code: "S12",
    reference: "",
    parts: [{ kind: "verse", name: "v1", lines: ["Grande é o Senhor"] }],
    order: "",
    authors: [],
    copyright: "",
    ccli: "",
    ...fields,
  };
  return deriveOwnHymn({ handle: 1, id: 1_000_001, file: "a.xml", modified: 0, duplicate: false, hymn });
}

describe("usageEntry", () => {
  const collectionHymn = hymns.find((hymn) => hymn.id === 12)!;
  it.each<[string, Parameters<typeof usageEntry>[0], UsageEntry | null]>([
    [
      "names the collection's hymn by its id, with no author, copyright or CCLI",
      { kind: "hymn", hymn: collectionHymn },
      { hymn: "hino:12", number: "12", title: collectionHymn.title, authors: [], copyright: "", ccli: "" },
    ],
    [
      "names an own hymn by its identity, with its own authors, copyright and CCLI number",
      { kind: "hymn", hymn: own({ authors: ["Ana Silva", "João"], copyright: "© 2020 Igreja", ccli: "1234567" }) },
      { hymn: IDENTITY, number: "S12", title: "Grande é o Senhor", authors: ["Ana Silva", "João"], copyright: "© 2020 Igreja", ccli: "1234567" },
    ],
    [
      "leaves out blank authors and a CCLI number that is not one, which the host would refuse with the count",
      { kind: "hymn", hymn: own({ authors: [" ", "Ana "], ccli: "CCLI 123" }) },
      { hymn: IDENTITY, number: "S12", title: "Grande é o Senhor", authors: ["Ana"], copyright: "", ccli: "" },
    ],
    [
      "names an untitled hymn by its number",
      { kind: "hymn", hymn: deriveHymn({ id: 7, title: "", reference: "", verses: ["a"], chorus: "" }) },
      { hymn: "hino:7", number: "7", title: "7", authors: [], copyright: "", ccli: "" },
    ],
    ["never counts a passage of the Bible", { kind: "passage" }, null],
  ])("%s", (_name, presented, expected) => {
    expect(usageEntry(presented)).toEqual(expected);
  });

  it("cuts the texts at the host's bounds, counting as the host does, rather than lose the count", () => {
    const long = "🎵".repeat(250);
    const entry = usageEntry({ kind: "hymn", hymn: own({ title: long, copyright: long, authors: Array.from({ length: 70 }, (_, i) => `Autor ${i}`) }) })!;
    expect([...entry.title]).toHaveLength(200);
    expect([...entry.copyright]).toHaveLength(200);
    expect(entry.authors).toHaveLength(64);
    expect(entry.authors[63]).toBe("Autor 63");
  });
});
