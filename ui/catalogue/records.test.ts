import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import type { CorpusRecord } from "../../corpus-form/record";
import { deriveHymn, deriveHymns, parseCorpus, splitLines } from "./records";

// In these strings "\\n" is the corpus's line separator (backslash, n), and "\\" a lone backslash.
describe("splitLines", () => {
  it.each<[string, string, string[]]>([
    ["a string without a separator", "Só uma linha", ["Só uma linha"]],
    ["lines joined by separators", "A1\\nA2\\nA3", ["A1", "A2", "A3"]],
    ["a leading separator", "\\nB1\\nB2", ["B1", "B2"]],
    ["the empty string", "", []],
    ["two separators in a row", "A\\n\\nB", ["A", "B"]],
    ["spaces, which are not trimmed", " A \\n  ", [" A ", "  "]],
    ["a line ending with a backslash", "A1\\nA2\\", ["A1", "A2\\"]],
    ["a line that is a lone backslash", "A1\\n\\", ["A1", "\\"]],
    ["a real line feed, which is no separator", "A\nB", ["A\nB"]],
    ["a backslash before a separator", "A\\\\nB", ["A\\", "B"]],
  ])("splits %s", (_name, text, lines) => {
    expect(splitLines(text)).toEqual(lines);
  });
});

function corpusRecord(fields: Partial<CorpusRecord>): CorpusRecord {
  return { id: 7, title: "Título", reference: "", verses: [], chorus: "", ...fields };
}

describe("deriveHymn", () => {
  it("derives the worked example: number, category, verses, chorus and lyrics", () => {
    const hymn = deriveHymn(corpusRecord({ id: 7, verses: ["A1\\nA2\\nA3", "\\nB1\\nB2"], chorus: "C1\\nC2" }));
    expect(hymn).toEqual({
      id: 7,
      number: "7",
      title: "Título",
      category: " - ",
      verses: [
        ["A1", "A2", "A3"],
        ["B1", "B2"],
      ],
      chorus: ["C1", "C2"],
      lyrics: ["A1", "A2", "A3", "C1", "C2", "B1", "B2"],
    });
  });

  it.each<[string, Partial<CorpusRecord>, Partial<ReturnType<typeof deriveHymn>>]>([
    ["a reference kept as the category", { reference: "12 – Ó “Luz”" }, { category: "12 – Ó “Luz”" }],
    ["an empty title left empty", { title: "" }, { title: "" }],
    ["a large id as its plain decimal text", { id: 194 }, { number: "194" }],
    [
      "an empty verse string kept as a verse without lines, in its place",
      { verses: ["A", "", "C"] },
      { verses: [["A"], [], ["C"]], lyrics: ["A", "C"] },
    ],
    ["no chorus: the verse lines alone", { verses: ["A1\\nA2", "B1"], chorus: "" }, { chorus: [], lyrics: ["A1", "A2", "B1"] }],
    [
      "an empty first verse: the chorus still follows it",
      { verses: ["", "B1"], chorus: "C1" },
      { verses: [[], ["B1"]], lyrics: ["C1", "B1"] },
    ],
    ["no verses at all: no lyrics, not even the chorus", { verses: [], chorus: "C1\\nC2" }, { verses: [], chorus: ["C1", "C2"], lyrics: [] }],
  ])("keeps %s", (_name, fields, expected) => {
    expect(deriveHymn(corpusRecord(fields))).toMatchObject(expected);
  });

  it("freezes the record and every list in it", () => {
    const hymn = deriveHymn(corpusRecord({ verses: ["A", "B"], chorus: "C" }));
    for (const part of [hymn, hymn.verses, hymn.verses[0], hymn.chorus, hymn.lyrics]) {
      expect(Object.isFrozen(part)).toBe(true);
    }
  });
});

describe("parseCorpus and deriveHymns", () => {
  it("read the corpus file's escapes as the separator and keep corpus order", () => {
    const text = readFileSync(new URL("./fixtures/small-corpus.json", import.meta.url), "utf8");
    const hymns = deriveHymns(parseCorpus(text));
    expect(hymns.map((hymn) => hymn.number)).toEqual(["1", "2", "3", "5"]);
    expect(hymns[0]!.verses).toEqual([
      ["Primeira linha", "Segunda linha"],
      ["Terceira linha", "Quarta linha\\"],
    ]);
    expect(hymns[1]!.verses).toEqual([["Água d'ouro", "\\"], [], ["Quinta linha"]]);
    expect(Object.isFrozen(hymns)).toBe(true);
  });
});
