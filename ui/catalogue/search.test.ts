import { describe, expect, it } from "vitest";
import { syntheticCorpus } from "./fixtures/synthetic-corpus";
import type { CorpusRecord } from "../../corpus-form/record";
import { deriveHymns } from "./records";
import { filterHymns, matchesQuery, type SearchOptions, type Section } from "./search";

// 193 records numbered 1 to 194 without 79, with no digit in any text: only numbers match digits.
const numbered = deriveHymns(syntheticCorpus());

// A few hand-made hymns for case, accents, the switches and line ends. The references use an en
// dash, so only the empty reference (category " - ") holds a hyphen-minus.
const sample = deriveHymns([
  { id: 1, title: "Luz do dia", reference: "12 – Ó Deus", verses: ["Canto novo\\nde manhã", "Graça"], chorus: "Aleluia" },
  { id: 2, title: "Sereia", reference: "", verses: ["Rio"], chorus: "" },
  { id: 3, title: "Ó", reference: "40 – Hino", verses: [], chorus: "" },
  { id: 4, title: "O vale", reference: "7 – Vale", verses: ["o\u0301rfão"], chorus: "" },
] satisfies CorpusRecord[]);

// The four settings of the two search switches.
const BOTH: SearchOptions = { searchReference: true, searchLyrics: true };
const REFERENCE: SearchOptions = { searchReference: true, searchLyrics: false };
const LYRICS: SearchOptions = { searchReference: false, searchLyrics: true };
const NEITHER: SearchOptions = { searchReference: false, searchLyrics: false };

const ids = (records: readonly { id: number }[]) => records.map((record) => record.id);

describe("matchesQuery by number", () => {
  // Every id from 1 to 194 holding the digit 1, written out rather than computed: 114 of them.
  const withOne = [1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 31, 41, 51, 61, 71, 81, 91];
  for (let id = 100; id <= 194; id++) withOne.push(id);

  it.each<[string, number[]]>([
    ["1", withOne],
    ["79", [179]],
    ["01", [101]],
    ["12 ", []],
    ["194", [194]],
  ])("%j matches the numbers %j", (query, expected) => {
    const matched = numbered.filter((hymn) => matchesQuery(hymn, query, BOTH));
    expect(ids(matched)).toEqual(expected);
  });
});

describe("matchesQuery on texts", () => {
  it.each<[string, string, SearchOptions, number[]]>([
    ["the empty query", "", NEITHER, [1, 2, 3, 4]],
    ["any letter case", "LUZ DO", NEITHER, [1]],
    ["an accented capital by its small letter", "ó", NEITHER, [3]],
    ["an accented small letter by its capital", "Ó", NEITHER, [3]],
    ["accents, which matter", "o", NEITHER, [1, 4]],
    ["no composed and decomposed forms", "órfão", LYRICS, []],
    ["the reference, switch on", "deus", REFERENCE, [1]],
    ["the reference, switch off", "deus", LYRICS, []],
    ["' - ', the category of an empty reference", " - ", REFERENCE, [2]],
    ["'-', the category of an empty reference", "-", REFERENCE, [2]],
    ["' ', the category of an empty reference", " ", REFERENCE, [1, 2, 3, 4]],
    ["' ' with the reference switch off", " ", NEITHER, [1, 4]],
    ["a verse line, switch on", "graça", LYRICS, [1]],
    ["a chorus line, switch on", "ALELUIA", LYRICS, [1]],
    ["a verse line, switch off", "graça", REFERENCE, []],
    ["a query spanning a line end", "novo de", BOTH, []],
    ["a query holding the separator", "novo\\nde", BOTH, []],
    ["no trimming", " luz", BOTH, []],
  ])("sees %s", (_name, query, options, expected) => {
    const matched = sample.filter((hymn) => matchesQuery(hymn, query, options));
    expect(ids(matched)).toEqual(expected);
  });
});

describe("filterHymns", () => {
  it("lists every record, the same objects in corpus order, for the empty query", () => {
    const listed = filterHymns(numbered, "library", "", [], [], BOTH);
    expect(listed).toHaveLength(193);
    listed.forEach((hymn, index) => expect(hymn).toBe(numbered[index]));
  });

  it.each<[string, Section, string, unknown[], number[], number[]]>([
    ["favorites in corpus order, unknown and repeated ids ignored", "favorites", "", [194, 79, 3, 3, 12], [], [3, 12, 194]],
    ["favorites that are not numbers naming no hymn", "favorites", "", ["3", null, { id: 4 }, [5], 6], [], [6]],
    ["no favorites", "favorites", "", [], [1, 2], []],
    ["history in corpus order, newest first or not", "history", "", [], [12, 3, 79, 12], [3, 12]],
    ["the query within favorites", "favorites", "19", [1, 19, 119, 190], [], [19, 119, 190]],
    ["the query within the history", "history", "2", [], [2, 3, 12, 20], [2, 12, 20]],
    ["the library ignoring favorites and history", "library", "79", [1], [2], [179]],
    ["settings listing like the library", "settings", "101", [1], [2], [101]],
  ])("lists %s", (_name, section, query, favorites, historyIds, expected) => {
    const history = historyIds.map((id, index) => ({ id, timestamp: 1_000 - index }));
    expect(ids(filterHymns(numbered, section, query, favorites, history, BOTH))).toEqual(expected);
  });

  it.each<[string, string, number[], number[]]>([
    ["the order's sequence, not corpus order, ids of no hymn left out", "", [194, 79, 3, 12], [194, 3, 12]],
    ["the query within the order, in its sequence", "19", [190, 1, 19], [190, 19]],
    ["an empty order", "", [], []],
  ])("lists the service order: %s", (_name, query, service, expected) => {
    expect(ids(filterHymns(numbered, "service", query, [3], [{ id: 3 }], BOTH, service))).toEqual(expected);
  });

  it("applies the switches within a section", () => {
    expect(ids(filterHymns(sample, "service", "deus", [], [], BOTH, [2, 1]))).toEqual([1]);
    expect(ids(filterHymns(sample, "service", "deus", [], [], LYRICS, [2, 1]))).toEqual([]);
    expect(ids(filterHymns(sample, "favorites", "deus", [2, 1], [], BOTH))).toEqual([1]);
    expect(ids(filterHymns(sample, "favorites", "deus", [2, 1], [], LYRICS))).toEqual([]);
  });
});
