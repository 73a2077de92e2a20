import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { validateCorpus } from "./validate";

const FILE = "hymns.json";

/** A valid corpus record with some fields replaced; keys stay in the corpus order. */
function record(fields: Record<string, unknown> = {}): Record<string, unknown> {
  return { id: 1, title: "Título", reference: "", verses: ["a\\nb"], chorus: "", ...fields };
}

/** Corpus text of records given as objects (keys in their own order) or as raw JSON text. */
function corpus(...records: (Record<string, unknown> | string)[]): string {
  return `[\n${records.map((r) => (typeof r === "string" ? r : JSON.stringify(r))).join(",\n")}\n]`;
}

/** `count` valid records with the ids 1, 2, 3, ... */
function validRecords(count: number): Record<string, unknown>[] {
  return Array.from({ length: count }, (_, i) => record({ id: i + 1 }));
}

describe("validateCorpus", () => {
  it("accepts a corpus with every feature the form allows", () => {
    const text = readFileSync(new URL("../ui/catalogue/fixtures/small-corpus.json", import.meta.url), "utf8");
    expect(validateCorpus(text, FILE)).toEqual([]);
  });

  it.each<[string, string, string[]]>([
    ["an object instead of an array", `{"id": 1}`, ["hymns.json: the corpus must be a JSON array of records, not an object"]],
    ["a bare string", `"hinos"`, ["hymns.json: the corpus must be a JSON array of records, not a string"]],
    ["an empty array", `[]`, ["hymns.json: the corpus holds no records"]],
    [
      "records that are not objects",
      corpus(record(), "[1]", "null"),
      ["hymns.json: record 2: must be an object, not an array", "hymns.json: record 3: must be an object, not null"],
    ],
    [
      "a missing key and an unexpected one",
      corpus(`{"id": 1, "title": "", "reference": "", "verses": [], "refrão": ""}`),
      ['hymns.json: record 1 (id 1): missing key "chorus"', 'hymns.json: record 1 (id 1): unexpected key "refrão"'],
    ],
    [
      "keys out of order",
      corpus(`{"id": 1, "reference": "", "title": "", "verses": [], "chorus": ""}`),
      ['hymns.json: record 1 (id 1): keys must be in the order "id", "title", "reference", "verses", "chorus"'],
    ],
    [
      "no id at all",
      corpus(`{"title": "", "reference": "", "verses": [], "chorus": ""}`),
      ['hymns.json: record 1 (no id): missing key "id"'],
    ],
    [
      "ids that are not whole positive integers",
      corpus(record({ id: "1" }), record({ id: 0 }), record({ id: -3 }), record({ id: 1.5 }), record({ id: null })),
      [
        'hymns.json: record 1 (id "1"): "id" must be a whole positive integer',
        'hymns.json: record 2 (id 0): "id" must be a whole positive integer',
        'hymns.json: record 3 (id -3): "id" must be a whole positive integer',
        'hymns.json: record 4 (id 1.5): "id" must be a whole positive integer',
        'hymns.json: record 5 (id null): "id" must be a whole positive integer',
      ],
    ],
    [
      "a repeated id and a descending one",
      corpus(record({ id: 1 }), record({ id: 2 }), record({ id: 2 }), record({ id: 5 }), record({ id: 4 }), record({ id: 6 })),
      [
        'hymns.json: record 3 (id 2): "id" repeats the id of record 2',
        'hymns.json: record 5 (id 4): "id" must be greater than the id before it (5)',
      ],
    ],
    [
      "fields of the wrong type",
      corpus(
        record({ id: 1, title: 7 }),
        record({ id: 2, reference: null }),
        record({ id: 3, chorus: ["a"] }),
        record({ id: 4, verses: "a\\nb" }),
        record({ id: 5, verses: ["a", 1] }),
      ),
      [
        'hymns.json: record 1 (id 1): "title" must be a string',
        'hymns.json: record 2 (id 2): "reference" must be a string',
        'hymns.json: record 3 (id 3): "chorus" must be a string',
        'hymns.json: record 4 (id 4): "verses" must be an array of strings',
        'hymns.json: record 5 (id 5): "verses" must be an array of strings',
      ],
    ],
    [
      "real line breaks and tabs instead of the separator",
      corpus(
        record({ id: 1, title: "a\nb" }),
        record({ id: 2, reference: "12\t- Ó" }),
        record({ id: 3, chorus: "a\r\nb" }),
        record({ id: 4, verses: ["fine", "a\nb\tc"] }),
      ),
      [
        'hymns.json: record 1 (id 1): "title" holds a line feed (U+000A)',
        'hymns.json: record 2 (id 2): "reference" holds a tab (U+0009)',
        'hymns.json: record 3 (id 3): "chorus" holds a line feed (U+000A)',
        'hymns.json: record 3 (id 3): "chorus" holds a carriage return (U+000D)',
        'hymns.json: record 4 (id 4): "verses" item 2 holds a line feed (U+000A)',
        'hymns.json: record 4 (id 4): "verses" item 2 holds a tab (U+0009)',
      ],
    ],
  ])("reports %s", (_name, text, expected) => {
    expect(validateCorpus(text, FILE)).toEqual(expected);
  });

  it("names the record by position and by id, which differ after a gap", () => {
    const records = validRecords(57);
    records[56] = record({ id: 58, verses: "x" });
    expect(validateCorpus(corpus(...records), FILE)).toEqual([
      'hymns.json: record 57 (id 58): "verses" must be an array of strings',
    ]);
  });

  it.each([
    [21, "hymns.json: and 1 more problem"],
    [25, "hymns.json: and 5 more problems"],
  ])("shows 20 of %i problems, then counts the rest", (count, last) => {
    const lines = validateCorpus(corpus(...validRecords(count).map((r) => ({ ...r, title: 0 }))), FILE);
    expect(lines).toHaveLength(21);
    expect(lines[19]).toBe('hymns.json: record 20 (id 20): "title" must be a string');
    expect(lines[20]).toBe(last);
  });

  // The engine names the place of some faults itself and only quotes the text for others; both
  // kinds must come out as the line and column an editor shows.
  it.each<[string, string, number, number]>([
    ["a missing colon", `[\n  {"id": 1,\n   "title" "x"}\n]`, 3, 12],
    ["a bad escape, at its character", `[\n  "a\\qb"]`, 2, 6],
    ["a fault after a character outside the BMP, counted once", `["\u{1D11E}" 1]`, 1, 6],
    ["a stray token, which the engine reports without a position", `[1,\n  2,\n  x]`, 3, 3],
    ["a trailing comma, which the engine reports without a position", `[\n  1,\n]`, 3, 1],
    ["a comment, which JSON does not allow", `[\n  // hinos\n  1]`, 2, 3],
    ["a misspelt literal, at its start", `[\n  tru]`, 2, 3],
    ["a text that ends too early", `[{"id": 1,`, 1, 11],
    ["an empty text", ``, 1, 1],
    ["text after the array", `[]\n]`, 2, 1],
  ])("reports %s as one line with its line and column", (_name, text, line, column) => {
    const lines = validateCorpus(text, FILE);
    expect(lines).toHaveLength(1);
    expect(lines[0]).toMatch(new RegExp(`^hymns\\.json: not valid JSON: [^\\n]*\\S at line ${line}, column ${column}$`));
    expect(lines[0]).not.toMatch(/position|is not valid JSON/);
  });
});
