import { describe, expect, it } from "vitest";
import { applyOwnHymnChanges, partNames, splitPastedSong, type OwnHymn, type OwnHymnChanges, type OwnHymnEntry, type OwnHymnList } from "./own";
import { deriveOwnHymn, deriveOwnHymns, updateOwnHymns } from "./ownRecords";
import { packParts, packedOwnHymn, unpackParts } from "./packedParts";
import { filterHymns } from "./search";

function entry(id: number, fields: Partial<OwnHymn> = {}): OwnHymnEntry {
  return {
    handle: id - 999_999,
    id,
    file: `hino-${id}.xml`,
    modified: 0,
    duplicate: false,
    hymn: {
      identity: `id-${id}`,
      title: "Hino",
      otherTitles: [],
      code: "",
      reference: "",
      parts: [],
      order: "",
      authors: [],
      copyright: "",
      ccli: "",
      ...fields,
    },
  };
}

const PARTS: OwnHymn["parts"] = [
  { kind: "verse", name: "v1", lines: ["A1", "A2"] },
  { kind: "chorus", name: "c", lines: ["C1"] },
  { kind: "verse", name: "v2", lines: ["B1"] },
  { kind: "bridge", name: "b", lines: ["P1"] },
];

describe("deriveOwnHymn", () => {
  it("shows the code in the chip and, without an order, gives the collection's verses and chorus", () => {
    const hymn = deriveOwnHymn(entry(1_000_001, { code: "S12", reference: "", parts: PARTS }));
    expect(hymn.number).toBe("S12");
    // No reference, no category: not the collection's " - ".
    expect(hymn.category).toBe("");
    expect(hymn.own?.handle).toBe(2);
    expect(hymn.verses).toEqual([["A1", "A2"], ["B1"], ["P1"]]);
    expect(hymn.chorus).toEqual(["C1"]);
    expect(hymn.sequence).toBeUndefined();
  });

  it("follows the order where there is one, matching names without case and skipping unknown ones", () => {
    const hymn = deriveOwnHymn(entry(1_000_001, { parts: PARTS, order: "V1 C v2 c X9 B C1" }));
    expect(hymn.sequence?.map((slide) => [slide.type, slide.number, slide.lines[0]])).toEqual([
      ["verse", 1, "A1"],
      ["chorus", 1, "C1"],
      ["verse", 2, "B1"],
      ["chorus", 2, "C1"],
      ["verse", 3, "P1"],
      ["chorus", 3, "C1"],
    ]);
    // An order naming nothing falls back to the collection's rule.
    expect(deriveOwnHymn(entry(1_000_001, { parts: PARTS, order: "Z" })).sequence).toBeUndefined();
  });
});

describe("deriveOwnHymns", () => {
  it("puts numbers in numeric order, then codes, then the hymns without one by title", () => {
    const records = deriveOwnHymns([
      entry(1_000_001, { title: "Zeta" }),
      entry(1_000_002, { code: "S12" }),
      entry(1_000_003, { code: "10" }),
      entry(1_000_004, { title: "Alfa" }),
      entry(1_000_005, { code: "9" }),
      entry(1_000_006, { code: "S2" }),
    ]);
    expect(records.map((hymn) => hymn.number || hymn.title)).toEqual(["9", "10", "S2", "S12", "Alfa", "Zeta"]);
  });
});

describe("applyOwnHymnChanges", () => {
  // Handles 2, 3 and 4.
  const list: OwnHymnList = {
    hymns: [entry(1_000_001, { title: "Um" }), entry(1_000_002, { title: "Dois" }), entry(1_000_003, { title: "Três" })],
    trash: [{ trash: 10, title: "Velho", file: "velho.xml", deleted: 0 }],
    unreadable: [{ handle: 11, file: "notas.xml", reason: "XML mal formado" }],
  };
  const none: OwnHymnChanges = { hymns: [], trash: [], unreadable: [], removed: [] };
  const titles = (next: OwnHymnList) => [next.hymns.map((e) => e.hymn.title), next.trash.map((t) => t.title), next.unreadable.map((u) => u.file)];

  it.each<[string, Partial<OwnHymnChanges>, string[][]]>([
    ["a hymn changed keeps its place", { hymns: [entry(1_000_002, { title: "Dois, revisto" })] }, [["Um", "Dois, revisto", "Três"], ["Velho"], ["notas.xml"]]],
    ["a new hymn comes at the end", { hymns: [entry(1_000_020, { title: "Nove" })] }, [["Um", "Dois", "Três", "Nove"], ["Velho"], ["notas.xml"]]],
    ["a removed one goes, from any of the lists", { removed: [3, 10, 11] }, [["Um", "Três"], [], []]],
    [
      "a hymn moved to the trash is two changes of one step",
      { removed: [4], trash: [{ trash: 12, title: "Três", file: "Três.xml", deleted: 5 }] },
      [["Um", "Dois"], ["Velho", "Três"], ["notas.xml"]],
    ],
    [
      "a hymn that became unreadable leaves the hymns for the unreadable, under its handle",
      { unreadable: [{ handle: 2, file: "hino-1000001.xml", reason: "XML mal formado" }] },
      [["Dois", "Três"], ["Velho"], ["notas.xml", "hino-1000001.xml"]],
    ],
    [
      "an unreadable file mended comes back among the hymns",
      { hymns: [{ ...entry(1_000_011, { title: "Notas" }), handle: 11 }] },
      [["Um", "Dois", "Três", "Notas"], ["Velho"], []],
    ],
  ])("%s", (_name, change, expected) => {
    expect(titles(applyOwnHymnChanges(list, { ...none, ...change }))).toEqual(expected);
  });

  it("leaves the entries it did not change as they were, the same objects", () => {
    const next = applyOwnHymnChanges(list, { ...none, hymns: [entry(1_000_002, { title: "Dois, revisto" })] });
    expect(next.hymns[0]).toBe(list.hymns[0]);
    expect(next.hymns[2]).toBe(list.hymns[2]);
    expect(next.trash).toBe(list.trash);
  });
});

describe("updateOwnHymns", () => {
  // Codes and titles that fall all over the order, ties included.
  const many = Array.from({ length: 60 }, (_, i) =>
    entry(1_000_000 + i, { title: ["Zeta", "Alfa", "Mãe", "alfa"][i % 4]!, code: ["", "12", "S3", "S12", "3"][i % 5]! }),
  );
  const order = (records: readonly { own?: OwnHymnEntry }[]) => records.map((record) => record.own!.handle);

  it("gives the order a whole derivation gives, change after change", () => {
    let entries = many.slice(0, 40);
    let records = updateOwnHymns([], entries);
    const steps: ((current: OwnHymnEntry[]) => OwnHymnEntry[])[] = [
      (current) => [...current, many[45]!],
      (current) => current.filter((_, i) => i !== 7),
      (current) => current.map((e, i) => (i === 3 ? { ...e, hymn: { ...e.hymn, title: "Beta", code: "" } } : e)),
      (current) => [...current.slice(0, 10), ...many.slice(40, 45), ...many.slice(46, 60), ...current.slice(10)],
      (current) => current.filter((e) => e.hymn.code !== "S3"),
    ];
    for (const step of steps) {
      entries = step(entries);
      const before = records;
      records = updateOwnHymns(records, entries);
      expect(order(records)).toEqual(order(deriveOwnHymns(entries)));
      // A record whose entry is the same object is the same record.
      for (const record of records) {
        const old = before.find((item) => item.own === record.own);
        if (old) expect(record).toBe(old);
      }
    }
  });

  it("gives back the same list when nothing changed", () => {
    const records = updateOwnHymns([], many);
    expect(updateOwnHymns(records, [...many])).toBe(records);
  });
});

describe("search over own hymns", () => {
  const records = deriveOwnHymns([
    entry(1_000_001, { title: "Luz do mundo", otherTitles: ["Candeia"], code: "S7", reference: "Jo 8:12", parts: PARTS }),
  ]);
  it.each<[string, string, boolean]>([
    ["the title", "luz", true],
    ["another title", "candeia", true],
    ["the code, without case", "s7", true],
    ["the reference", "jo 8", true],
    ["the words", "b1", true],
    ["nothing of it", "trevas", false],
  ])("finds one by %s", (_what, query, found) => {
    const hit = filterHymns(records, "mine", query, [], [], { searchReference: true, searchLyrics: true }, []);
    expect(hit.length === 1).toBe(found);
  });
});

describe("partNames", () => {
  it("numbers verses always and the other kinds from the second on, keeping given names", () => {
    expect(
      partNames([
        { kind: "verse", name: "" },
        { kind: "chorus", name: "" },
        { kind: "verse", name: "" },
        { kind: "chorus", name: "" },
        { kind: "bridge", name: "x" },
      ]),
    ).toEqual(["v1", "c", "v2", "c2", "x"]);
  });
});

describe("splitPastedSong", () => {
  it("splits at blank lines and makes the marked stanzas choruses", () => {
    const text = "Linha 1\r\nLinha 2\n\n\n  Coro:  \nGlória\nAleluia\n\nVerso 2\n\nRefrão: Santo é\nO Senhor\n \nWUYELELO\nHosana\n\nChorus\nAmen\n";
    expect(splitPastedSong(text)).toEqual([
      { kind: "verse", lines: ["Linha 1", "Linha 2"] },
      { kind: "chorus", lines: ["Glória", "Aleluia"] },
      { kind: "verse", lines: ["Verso 2"] },
      { kind: "chorus", lines: ["Santo é", "O Senhor"] },
      { kind: "chorus", lines: ["Hosana"] },
      { kind: "chorus", lines: ["Amen"] },
    ]);
  });

  it("does not take a word that only begins with a mark for one, and gives nothing for blank text", () => {
    expect(splitPastedSong("Coroa de glória\nrei")).toEqual([{ kind: "verse", lines: ["Coroa de glória", "rei"] }]);
    expect(splitPastedSong(" \n\n")).toEqual([]);
  });
});

describe("packed parts", () => {
  const fields = { identity: "", title: "T", otherTitles: [], code: "", reference: "", order: "", authors: [], copyright: "", ccli: "" };
  it.each<[string, OwnHymn["parts"]]>([
    ["no part at all", []],
    ["a part without lines, and one of an empty line", [{ kind: "verse", name: "v1", lines: [] }, { kind: "chorus", name: "", lines: [""] }]],
    ["every kind, empty lines among the words", PARTS.concat([{ kind: "ending", name: "e", lines: ["", "Amém", ""] }])],
  ])("gives back the parts as they were: %s", (_name, parts) => {
    expect(unpackParts(packParts(parts)!)).toEqual(parts);
    const hymn = packedOwnHymn(fields, parts);
    expect(hymn.parts).toEqual(parts);
    // A copy and the JSON the page posts hold the parts, as of any hymn.
    expect({ ...hymn, title: "U" }.parts).toEqual(parts);
    expect((JSON.parse(JSON.stringify(hymn)) as OwnHymn).parts).toEqual(parts);
    expect(hymn.parts).toBe(hymn.parts);
  });

  it("keeps as they are parts that hold one of its separators", () => {
    const parts: OwnHymn["parts"] = [{ kind: "verse", name: "v1", lines: ["a\u001fb"] }];
    expect(packParts(parts)).toBeUndefined();
    expect(packedOwnHymn(fields, parts).parts).toBe(parts);
  });
});
