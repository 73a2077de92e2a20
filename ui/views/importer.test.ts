import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { deriveOwnHymn, hymns, type OwnHymn } from "../catalogue";
import { importFiles } from "./importer";

const fixture = (name: string) => new URL(`../../tests/host/fixtures/${name}`, import.meta.url);
// What the host's export writes for a hymn of every field (tests/host/chosen_files_test.cpp holds
// the host's writer to this very file), and that hymn as the page has it.
const exported = new Uint8Array(readFileSync(fixture("exported-hymn.xml")));
const original = JSON.parse(readFileSync(fixture("exported-hymn.json"), "utf8")) as OwnHymn;

/** A host that keeps every hymn it is asked to save, or refuses the titles it is told to. */
function fakeSaving(refuse: readonly string[] = []) {
  const saved: { handle: number | null; hymn: OwnHymn }[] = [];
  const save = (handle: number | null, hymn: OwnHymn) => {
    if (refuse.includes(hymn.title)) return Promise.reject(new Error("save-hymn: too-long"));
    saved.push({ handle, hymn });
    return Promise.resolve({ handle: saved.length, id: 0 });
  };
  return { saved, save };
}
const file = (name: string, text: string) => ({ name, bytes: new TextEncoder().encode(text) });

describe("the round trip", () => {
  it("an exported hymn imported again is the same hymn over every field, identity included", async () => {
    const host = fakeSaving();
    const outcome = await importFiles({ files: [{ name: "Rio da vida & paz.xml", bytes: exported }], skipped: [] }, hymns, [], host.save);
    expect(outcome).toEqual({ imported: 1, refused: [], duplicates: [], conflicts: [] });
    expect(host.saved).toEqual([{ handle: null, hymn: original }]);
  });

  it("imported where its identity is, it is offered to replace that hymn or to keep both", async () => {
    const entry = { handle: 9, id: 1_234_567, file: "Rio.xml", modified: 0, duplicate: false, hymn: original };
    const host = fakeSaving();
    const outcome = await importFiles({ files: [{ name: "Rio.xml", bytes: exported }], skipped: [] }, [...hymns, deriveOwnHymn(entry)], [entry], host.save);
    expect(outcome.conflicts).toEqual([{ file: "Rio.xml", hymn: original, like: original.title, handle: 9 }]);
    expect(outcome.duplicates).toEqual([]);
    expect(host.saved).toEqual([]);
  });
});

describe("one file at a time", () => {
  it("a refused file or a refused save stops nothing after it", async () => {
    const host = fakeSaving(["Longo"]);
    const outcome = await importFiles(
      {
        files: [file("a.txt", "Primeiro\n\numa linha\n"), file("b.txt", ""), file("c.txt", "Longo\n\noutra linha\n"), file("d.cho", "{title: Quarto}\nquarta linha\n")],
        skipped: [{ name: "e.txt", reason: "unreadable" }],
      },
      hymns,
      [],
      host.save,
    );
    expect(host.saved.map((s) => s.hymn.title)).toEqual(["Primeiro", "Quarto"]);
    expect(outcome.imported).toBe(2);
    expect(outcome.refused).toEqual([
      { file: "e.txt", reason: "não foi possível ler o ficheiro" },
      { file: "b.txt", reason: "ficheiro vazio" },
      // The host's refusal, in the editor's words.
      { file: "c.txt", reason: "O hino é grande demais: no máximo 200 caracteres num campo, 500 numa linha, 200 linhas numa parte e 100 partes." },
    ]);
  });

  it("a song twice in one import is a duplicate the second time", async () => {
    const host = fakeSaving();
    const outcome = await importFiles({ files: [file("a.txt", "Mesmo\n\nlinha\n"), file("b.txt", "MESMO\n\nLinha\n")], skipped: [] }, hymns, [], host.save);
    expect(outcome.imported).toBe(1);
    expect(outcome.duplicates.map((d) => [d.file, d.like])).toEqual([["b.txt", "Mesmo"]]);
  });
});
