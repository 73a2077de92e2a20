import { describe, expect, it } from "vitest";
import type { Song, SongPart } from "../../song-files/song.ts";
import { growth, measureWork } from "../../song-files/work-meter.ts";
import { deriveHymn } from "./records";
import { REFUSAL_TEXT } from "../../build/protocol/messages";
import { duplicateKey, hymnKey, importHeading, nameParts, recordKeys, songToOwnHymn, titleFromFileName } from "./imported";

const song = (over: Partial<Song>): Song => ({
  identity: "",
  title: "Rio da vida",
  otherTitles: [],
  code: "",
  reference: "",
  songbooks: [],
  parts: [{ kind: "verse", label: "v1", lines: ["Há um rio"] }],
  order: [],
  authors: [],
  copyright: "",
  ccli: "",
  problems: [],
  ...over,
});

describe("a song made into an own hymn", () => {
  it("keeps every field, the file's part names and the singing order", () => {
    const read = songToOwnHymn(
      song({
        identity: "0b1e9a5c-3f2d-4e6a-9b7c-1d2e3f405162",
        otherTitles: ["River of life", "Rio da vida", " "],
        code: "S12",
        reference: "12 - Hinário",
        parts: [
          { kind: "verse", label: "v1", lines: ["Há um rio", "C:\\nada"] },
          { kind: "chorus", label: "Coro", lines: ["Aleluia"] },
          { kind: "verse", label: "v2", lines: ["Segundo"] },
          { kind: "bridge", label: "b", lines: ["Ponte"] },
        ],
        order: [0, 1, 2, 1, 3, 1],
        authors: ["Ana", ""],
        copyright: "© 2020",
        ccli: "22025",
      }),
      "rio.xml",
    );
    expect(read).toEqual({
      hymn: {
        identity: "0b1e9a5c-3f2d-4e6a-9b7c-1d2e3f405162",
        title: "Rio da vida",
        otherTitles: ["River of life"],
        code: "S12",
        reference: "12 - Hinário",
        parts: [
          { kind: "verse", name: "v1", lines: ["Há um rio", "C:\\nada"] },
          { kind: "chorus", name: "c", lines: ["Aleluia"] },
          { kind: "verse", name: "v2", lines: ["Segundo"] },
          { kind: "bridge", name: "b", lines: ["Ponte"] },
        ],
        order: "V1 C V2 C B C",
        authors: ["Ana"],
        copyright: "© 2020",
        ccli: "22025",
      },
    });
  });

  it.each([
    ["a label that is no part name, or taken, gets the next free name", [["verse", "Verse 1"], ["verse", "v1"], ["chorus", "c"], ["chorus", "c"], ["ending", ""]], ["v2", "v1", "c", "c2", "e"]],
    ["a label of the wrong kind is not kept", [["chorus", "v1"], ["verse", ""]], ["c", "v1"]],
  ] as const)("%s", (_name, labels, names) => {
    const read = songToOwnHymn(song({ parts: labels.map(([kind, label]) => ({ kind, label, lines: ["x"] })) }), "a.cho");
    expect("hymn" in read && read.hymn.parts.map((part) => part.name)).toEqual(names);
  });

  it("leaves out a part with no lyric line, and the order follows", () => {
    const read = songToOwnHymn(
      song({ parts: [{ kind: "verse", label: "", lines: [" "] }, { kind: "verse", label: "", lines: ["b"] }, { kind: "chorus", label: "", lines: ["c"] }], order: [0, 1, 2, 0] }),
      "a.cho",
    );
    expect("hymn" in read && [read.hymn.parts.map((p) => p.name), read.hymn.order]).toEqual([["v1", "c"], "V1 C"]);
  });

  it("takes the file's name as the title when it gives none", () => {
    expect(titleFromFileName("Natal/Noite feliz.cho")).toBe("Noite feliz");
    const read = songToOwnHymn(song({ title: "  " }), "Natal/Noite feliz.cho");
    expect("hymn" in read && read.hymn.title).toBe("Noite feliz");
  });

  it("refuses what the host would not keep, with a reason a user reads", () => {
    expect(songToOwnHymn(song({ parts: [{ kind: "verse", label: "", lines: [""] }] }), "a.txt")).toEqual({ refused: "não tem nenhuma linha de letra" });
    expect(songToOwnHymn(song({ title: "t".repeat(201) }), "a.txt")).toHaveProperty("refused");
    expect(songToOwnHymn(song({ parts: [{ kind: "verse", label: "", lines: ["l".repeat(501)] }] }), "a.txt")).toHaveProperty("refused");
    // Every count within its limit, and still more than a page may post to save it: the host
    // lists such a file in its folder as one it cannot take, and an import refuses it the same.
    const long = Array.from({ length: 100 }, (_, i) => ({ kind: "verse" as const, label: `v${i + 1}`, lines: Array.from({ length: 200 }, () => "l".repeat(20)) }));
    expect(songToOwnHymn(song({ parts: long }), "a.txt")).toEqual({ refused: REFUSAL_TEXT["too-long"] });
    expect(songToOwnHymn(song({ parts: long.slice(0, 50) }), "a.txt")).toHaveProperty("hymn");
  });
});

describe("naming the parts", () => {
  it.each<[string, [SongPart["kind"], string][], string[]]>([
    ["unnamed verses count up", [["verse", ""], ["verse", ""], ["chorus", ""], ["chorus", ""]], ["v1", "v2", "c", "c2"]],
    ["a file's names are kept, and the rest go round them", [["verse", "V2"], ["verse", ""], ["verse", ""], ["verse", "v1"]], ["v2", "v3", "v4", "v1"]],
    ["a name given twice is kept once", [["verse", "v1"], ["verse", "v1"], ["verse", "v1"]], ["v1", "v2", "v3"]],
    ["a name of another kind is no name", [["chorus", "v1"], ["verse", ""]], ["c", "v1"]],
    ["later names taken further up are passed over", [["bridge", ""], ["bridge", "b2"], ["bridge", ""], ["bridge", "b4"], ["bridge", ""]], ["b", "b2", "b3", "b4", "b5"]],
  ])("%s", (_, parts, names) => {
    expect(nameParts(parts.map(([kind, label]) => ({ kind, label })))).toEqual(names);
  });

  it.each<[string, (n: number) => { kind: SongPart["kind"]; label: string }[]]>([
    ["unnamed parts", (n) => Array.from({ length: n }, () => ({ kind: "verse", label: "" }))],
    ["one name repeated", (n) => Array.from({ length: n }, () => ({ kind: "chorus", label: "c" }))],
    ["names taken ahead of the unnamed", (n) => Array.from({ length: n }, (_, i) => ({ kind: "verse", label: i % 2 === 0 ? `v${i + 1}` : "" }))],
  ])("takes work in proportion to the parts: %s", (_, make) => {
    const [small, large] = [make(4_000), make(8_000)];
    expect(growth(measureWork(() => nameParts(small)).work, measureWork(() => nameParts(large)).work)).toBeLessThan(2.5);
  });

  it("refuses a song of more parts than a hymn may have before naming them", () => {
    const parts = (n: number): SongPart[] => Array.from({ length: n }, (_, i) => ({ kind: "verse", label: "", lines: [`linha ${i}`] }));
    const [small, large] = [song({ parts: parts(20_000) }), song({ parts: parts(40_000) })];
    const [atN, at2N] = [measureWork(() => songToOwnHymn(small, "a.txt")), measureWork(() => songToOwnHymn(large, "a.txt"))];
    expect(at2N.result).toEqual({ refused: "O hino é grande demais: no máximo 200 caracteres num campo, 500 numa linha, 200 linhas numa parte e 100 partes." });
    expect(growth(atN.work, at2N.work)).toBeLessThan(2.5);
    expect(songToOwnHymn(song({ parts: parts(100) }), "a.txt")).toHaveProperty("hymn");
    expect(songToOwnHymn(song({ parts: parts(101) }), "a.txt")).toHaveProperty("refused");
    // A song its reader stopped at a limit is refused, whatever it kept.
    expect(songToOwnHymn(song({ beyond: "part-lines" }), "a.txt")).toHaveProperty("refused");
  });
});

describe("duplicates", () => {
  it("share the folded title and the folded first line", () => {
    expect(duplicateKey("Graça  Maior ", "Ó DEUS")).toBe(duplicateKey("graca maior", "o deus"));
    expect(duplicateKey("Graça", "a")).not.toBe(duplicateKey("Graça", "b"));
    const record = deriveHymn({ id: 7, title: "Rio da Vida", reference: "", verses: ["Há um rio\\nque corre"], chorus: "" });
    const keys = recordKeys([record]);
    const read = songToOwnHymn(song({ title: "RIO DA VIDA", parts: [{ kind: "verse", label: "", lines: ["ha um rio"] }] }), "x.txt");
    expect("hymn" in read && keys.get(hymnKey(read.hymn))).toBe(record);
  });
});

it("the summary counts in Portuguese", () => {
  expect(importHeading(1, 0)).toBe("1 importado, 0 recusados");
  expect(importHeading(3, 1)).toBe("3 importados, 1 recusado");
});
