// The figures of the corpus as shipped. They are facts about data/hymns.json that the rest of the
// application (list sizes, search results, the longest hymn on screen) was built against, so a
// change of the data that moves one of them must be a deliberate one.

import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { beforeAll, describe, expect, it } from "vitest";
import type { CorpusRecord } from "../../corpus-form/record";
import { validateCorpus } from "../../corpus-form/validate";
import { SHIPPED_IDS } from "./fixtures/synthetic-corpus";
import { deriveHymns, parseCorpus, splitLines, type HymnRecord } from "./records";
import { matchesQuery, type SearchOptions } from "./search";

const corpusFile = fileURLToPath(new URL("../../data/hymns.json", import.meta.url));

const REFERENCE_ONLY: SearchOptions = { searchReference: true, searchLyrics: false };

/** How many times each value occurs, as a plain object keyed by the value. */
function tally(values: readonly number[]): Record<number, number> {
  const counts: Record<number, number> = {};
  for (const value of values) counts[value] = (counts[value] ?? 0) + 1;
  return counts;
}

const sum = (values: readonly number[]) => values.reduce((total, value) => total + value, 0);
/** Length in characters (code points), as a reader counts them. */
const length = (text: string) => [...text].length;

describe("the shipped corpus", () => {
  let raw: string;
  let records: CorpusRecord[];
  let hymns: readonly HymnRecord[];
  let allStrings: string[];
  let verseStrings: string[];

  beforeAll(() => {
    raw = readFileSync(corpusFile, "utf8");
    records = parseCorpus(raw);
    hymns = deriveHymns(records);
    verseStrings = records.flatMap((record) => record.verses);
    allStrings = records.flatMap((record) => [record.title, record.reference, ...record.verses, record.chorus]);
  });

  it("has the corpus form", () => {
    expect(validateCorpus(raw, "hymns.json")).toEqual([]);
  });

  it("holds 193 records numbered 1 to 194 without 79", () => {
    expect(records.map((record) => record.id)).toEqual(SHIPPED_IDS);
    expect(hymns[78]!.number).toBe("80");
  });

  it("has the verses per record", () => {
    const perRecord = records.map((record) => record.verses.length);
    expect(tally(perRecord)).toEqual({ 1: 3, 2: 3, 3: 179, 4: 6, 5: 1, 11: 1 });
    expect(sum(perRecord)).toBe(586);
  });

  it("has the lines per verse, with a first verse of at least one line everywhere", () => {
    const perVerse = hymns.flatMap((hymn) => hymn.verses.map((verse) => verse.length));
    expect(tally(perVerse)).toEqual({ 0: 1, 1: 7, 2: 16, 3: 10, 4: 467, 5: 16, 6: 18, 7: 4, 8: 47 });
    expect(sum(perVerse)).toBe(2529);
    expect(hymns.filter((hymn) => hymn.verses[0]!.length === 0)).toEqual([]);
  });

  it("has the choruses", () => {
    const withChorus = records.filter((record) => record.chorus !== "");
    expect(withChorus).toHaveLength(143);
    expect(records.length - withChorus.length).toBe(50);
    const perChorus = withChorus.map((record) => splitLines(record.chorus).length);
    expect(tally(perChorus)).toEqual({ 2: 12, 3: 5, 4: 117, 5: 4, 6: 5 });
    expect(sum(perChorus)).toBe(557);
  });

  it("has 2 empty titles, 28 empty references and one title borne twice", () => {
    expect(records.filter((record) => record.title === "")).toHaveLength(2);
    expect(records.filter((record) => record.reference === "")).toHaveLength(28);
    const byTitle = new Map<string, number>();
    for (const { title } of records) if (title !== "") byTitle.set(title, (byTitle.get(title) ?? 0) + 1);
    expect([...byTitle.values()].filter((count) => count > 1)).toEqual([2]);
  });

  it("has one empty verse string, the 10th of 11 verses", () => {
    const empty = records.flatMap((record) =>
      record.verses.flatMap((verse, index) => (verse === "" ? [[record.verses.length, index + 1]] : [])),
    );
    expect(empty).toEqual([[11, 10]]);
  });

  it("has separators only between lines, but for three verses that begin with one", () => {
    expect(verseStrings.filter((verse) => verse.startsWith("\\n"))).toHaveLength(3);
    expect(allStrings.filter((text) => text.endsWith("\\n"))).toEqual([]);
    expect(allStrings.filter((text) => text.includes("\\n\\n"))).toEqual([]);
    expect(records.filter((record) => record.title.includes("\\n") || record.reference.includes("\\n"))).toEqual([]);
  });

  it("has four verse strings ending with a backslash that is text", () => {
    expect(verseStrings.filter((verse) => verse.endsWith("\\"))).toHaveLength(4);
  });

  it("holds no line feed, carriage return or tab in any string", () => {
    expect(allStrings.filter((text) => /[\n\r\t]/.test(text))).toEqual([]);
  });

  it("has the longest title, line and lyrics, and the lyric line count", () => {
    expect(Math.max(...records.map((record) => length(record.title)))).toBe(38);
    const lines = hymns.flatMap((hymn) => [...hymn.verses.flat(), ...hymn.chorus]);
    expect(Math.max(...lines.map(length))).toBe(48);
    expect(Math.max(...hymns.map((hymn) => hymn.lyrics.length))).toBe(31);
    expect(sum(hymns.map((hymn) => hymn.lyrics.length))).toBe(3086);
  });

  it("repeats at most 2% of its verse lines", () => {
    const lines = hymns.flatMap((hymn) => hymn.verses.flat());
    const seen = new Map<string, number>();
    for (const line of lines) seen.set(line, (seen.get(line) ?? 0) + 1);
    const repeated = lines.filter((line) => seen.get(line)! > 1).length;
    expect(repeated / lines.length).toBeLessThanOrEqual(0.02);
  });

  it("writes typographic characters as themselves, and escapes nothing but the backslash", () => {
    for (const character of ["\u201C", "\u201D", "\u2013", "'", "`"]) {
      expect(raw, `the corpus should hold ${JSON.stringify(character)}`).toContain(character);
    }
    expect(records.some((record) => record.reference.includes("Ó"))).toBe(true);
    // With every escaped backslash taken out, no backslash may remain.
    expect(raw.replaceAll("\\\\", "")).not.toContain("\\");
  });

  it("gives the searches that name the shipped corpus their results", () => {
    expect(hymns.filter((hymn) => hymn.number.includes("1"))).toHaveLength(114);
    const emptyReference = hymns.filter((_, index) => records[index]!.reference === "");
    expect(emptyReference).toHaveLength(28);
    for (const query of [" - ", "-", " "]) {
      expect(emptyReference.filter((hymn) => !matchesQuery(hymn, query, REFERENCE_ONLY))).toEqual([]);
    }
  });
});
