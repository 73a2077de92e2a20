import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { syntheticCorpus } from "./fixtures/synthetic-corpus";
import type { CorpusRecord } from "../../corpus-form/record";
import { deriveHymns, parseCorpus, type HymnRecord } from "./records";
import { filterHymns, foldText, hymnByCode, hymnByNumber, matchesQuery, type SearchOptions, type Section } from "./search";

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
    ["12 ", [12, 112, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129]],
    [" 194\t", [194]],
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
    ["an accented capital, and the plain letter, by an accented small letter", "ó", NEITHER, [1, 3, 4]],
    ["an accented small letter by its capital", "Ó", NEITHER, [1, 3, 4]],
    ["a plain letter by its accented forms", "o", NEITHER, [1, 3, 4]],
    ["a precomposed accent by a decomposed one", "órfão", LYRICS, [4]],
    ["a decomposed accent by a plain letter", "ORFAO", LYRICS, [4]],
    ["a cedilla by a plain c, in the lyrics", "graca", LYRICS, [1]],
    ["an accented capital by a plain small letter, in the reference", "o deus", REFERENCE, [1]],
    ["an accent the text lacks", "lúz", NEITHER, [1]],
    ["the reference, switch on", "deus", REFERENCE, [1]],
    ["the reference, switch off", "deus", LYRICS, []],
    ["' - ', the category of an empty reference", " - ", REFERENCE, [2]],
    ["'-', the category of an empty reference", "-", REFERENCE, [2]],
    ["' ', the category of an empty reference", " ", REFERENCE, [1, 2, 3, 4]],
    ["' ' with the reference switch off, which trims to nothing", " ", NEITHER, [1, 2, 3, 4]],
    ["a verse line, switch on", "graça", LYRICS, [1]],
    ["a chorus line, switch on", "ALELUIA", LYRICS, [1]],
    ["a verse line, switch off", "graça", REFERENCE, []],
    ["a query spanning a line end", "novo de", BOTH, []],
    ["a query holding the separator", "novo\\nde", BOTH, []],
    ["blanks at both ends, trimmed", " \tluz do ", BOTH, [1]],
    ["blanks inside, kept", "luz  do", BOTH, []],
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

describe("foldText", () => {
  it.each<[string, string]>([
    ["Graça", "graca"],
    ["CORAÇÃO", "coracao"],
    ["Ó Deus, à Tua mão", "o deus, a tua mao"],
    ["ÉÊÁÀÂÍÓÔÕÚ", "eeaaaiooou"],
    ["o\u0301rfa\u0303o", "orfao"],
    ["12 – Mesa", "12 – mesa"],
    ["", ""],
  ])("folds %j to %j", (text, expected) => {
    expect(foldText(text)).toBe(expected);
  });
});

describe("hymnByNumber", () => {
  it.each<[string, number | undefined]>([
    ["42", 42],
    [" 42 ", 42],
    ["79", undefined],
    ["042", undefined],
    ["4 2", undefined],
    ["", undefined],
    ["  ", undefined],
  ])("%j names hymn %j", (query, expected) => {
    expect(hymnByNumber(numbered, query)?.id).toBe(expected);
  });
});

describe("hymnByCode", () => {
  const coded = [...numbered, { ...numbered[0]!, id: 4_503_599_627_370_497, number: "S12" }];
  it.each<[string, number | undefined]>([
    ["42", 42],
    ["S12", 4_503_599_627_370_497],
    [" s12 ", 4_503_599_627_370_497],
    ["S1", undefined],
    ["12", 12],
    ["", undefined],
  ])("%j names hymn %j", (code, expected) => {
    expect(hymnByCode(coded, code)?.id).toBe(expected);
  });
});

describe("folding over the shipped collection", () => {
  const shipped = deriveHymns(parseCorpus(readFileSync(fileURLToPath(new URL("../../data/hymns.json", import.meta.url)), "utf8")));

  // The rule before folding: lower-cased on both sides, accents compared as they stand. The texts
  // are lower-cased once here, or the thousands of queries below would take minutes.
  const lowered = new Map(
    shipped.map((hymn) => [hymn, { title: hymn.title.toLowerCase(), category: hymn.category.toLowerCase(), lyrics: hymn.lyrics.map((line) => line.toLowerCase()) }]),
  );
  const accentSensitive = (hymn: HymnRecord, query: string, options: SearchOptions) => {
    const needle = query.toLowerCase();
    const texts = lowered.get(hymn)!;
    return (
      texts.title.includes(needle) ||
      hymn.number.includes(needle) ||
      (options.searchReference && texts.category.includes(needle)) ||
      (options.searchLyrics && texts.lyrics.some((line) => line.includes(needle)))
    );
  };
  const matching = (query: string, options: SearchOptions, matches = matchesQuery) =>
    ids(shipped.filter((hymn) => matches(hymn, query, options)));

  // Every word of the collection that carries an accent; each is asked as it stands, upper-cased,
  // and without its first and last characters, as a query typed mid-word is.
  const accented = [...new Set(shipped.flatMap((hymn) => [hymn.title, hymn.category, ...hymn.lyrics].join(" ").split(/\s+/)))].filter(
    (word) => /[^\0-\x7f]/.test(word),
  );

  it("still finds everything the accent-sensitive rule finds, under every switch", () => {
    expect(accented.length).toBeGreaterThan(400);
    const missed: string[] = [];
    // A hymn found with both switches on is found through one text, which one of these two sees.
    const queries = new Set(accented.flatMap((word) => [word, word.toUpperCase(), word.slice(1, -1)]));
    for (const options of [REFERENCE, LYRICS]) {
      for (const query of queries) {
        const folded = new Set(matching(query, options));
        for (const id of matching(query, options, accentSensitive)) {
          if (!folded.has(id)) missed.push(`${JSON.stringify(query)} misses hymn ${id} with ${JSON.stringify(options)}`);
        }
      }
    }
    expect(missed).toEqual([]);
  }, 120_000);

  it("finds with a query typed without accents what the accented query finds", () => {
    const differing = accented.filter((word) => {
      const plain = word.normalize("NFD").replace(/\p{Mn}/gu, "").toUpperCase();
      return matching(plain, BOTH).join() !== matching(word, BOTH).join();
    });
    expect(differing).toEqual([]);
    // The two searches a church-hall keyboard failed at.
    expect(matching("graca", BOTH).length).toBeGreaterThanOrEqual(20);
    expect(matching("CORACAO", BOTH)).toEqual(matching("coração", BOTH));
  }, 60_000);
});
