import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { syntheticCorpus } from "./fixtures/synthetic-corpus";
import type { CorpusRecord } from "../../corpus-form/record";
import type { OwnHymnEntry } from "./own";
import { deriveOwnHymns } from "./ownRecords";
import { deriveHymns, parseCorpus, type HymnRecord } from "./records";
import { HymnSearch, REMEMBERED_NEEDLES, filterHymns, foldText, hymnByCode, hymnByNumber, matchesQuery, type SearchOptions, type Section } from "./search";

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

const shipped = deriveHymns(parseCorpus(readFileSync(fileURLToPath(new URL("../../data/hymns.json", import.meta.url)), "utf8")));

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
    ["a query holding a line end, across two lines", "novo\nde", BOTH, []],
    ["a query holding a line end, across a verse and the chorus", "graça\naleluia", LYRICS, []],
    ["blanks at both ends, trimmed", " \tluz do ", BOTH, [1]],
    ["blanks inside, kept", "luz  do", BOTH, []],
  ])("sees %s", (_name, query, options, expected) => {
    const matched = sample.filter((hymn) => matchesQuery(hymn, query, options));
    expect(ids(matched)).toEqual(expected);
  });

  it("finds a query holding a line end in a line that holds one itself", () => {
    const split = { ...sample[1]!, id: 5, lyrics: ["Rio\nmar"] };
    expect(matchesQuery(split, "rio\nMAR", LYRICS)).toBe(true);
    expect(matchesQuery(split, "rio\nMAR", NEITHER)).toBe(false);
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

describe("HymnSearch", () => {
  // The shipped collection and a few own hymns made of its stanzas, which the section "mine" lists.
  const ownEntry = (hymn: HymnRecord, index: number): OwnHymnEntry => ({
    handle: index + 1,
    id: 1_000_000 + index,
    file: `hino-${index}.xml`,
    modified: 0,
    duplicate: false,
    hymn: {
      identity: `id-${index}`,
      title: `${hymn.title} (coro)`,
      otherTitles: [`Outro ${index}`],
      code: index % 2 === 0 ? `S${index}` : String(index + 1),
      reference: hymn.category,
      parts: hymn.verses.map((lines, verse) => ({ kind: "verse" as const, name: `v${verse + 1}`, lines: [...lines] })),
      order: "",
      authors: [],
      copyright: "",
      ccli: "",
    },
  });
  const records = [...shipped, ...deriveOwnHymns(shipped.slice(0, 40).map(ownEntry))];
  const favorites = [3, 12, 1_000_004, 150, 7, "9"];
  const history = [12, 40, 1_000_001, 3].map((id, index) => ({ id, timestamp: 1_000 - index }));
  // Repeats, and an id of no hymn.
  const service = [12, 1_000_002, 3, 12, 79_000, 40, 3];

  /** Each word typed a character at a time and then erased a character at a time. */
  const typed = (...words: string[]) =>
    words.flatMap((word) => [...Array.from(word, (_, at) => word.slice(0, at + 1)), ...Array.from(word, (_, at) => word.slice(0, word.length - 1 - at))]);

  /** Asks `search` and a fresh filter at each query; says where they differ. */
  const differences = (search: HymnSearch, queries: readonly string[], section: Section, options = BOTH, list = records) =>
    queries.flatMap((query) => {
      const kept = search.filter(list, section, query, favorites, history, options, service);
      const fresh = filterHymns(list, section, query, favorites, history, options, service);
      const same = kept.length === fresh.length && kept.every((hymn, index) => hymn === fresh[index]);
      return same ? [] : [`${section} ${JSON.stringify(query)}: ${ids(kept).join()} instead of ${ids(fresh).join()}`];
    });

  // Words of titles and lyrics, numbers and codes, an accent typed and not, blanks at the ends,
  // and queries that leave a kept one for another ("sen" to "s", then "sol").
  const SEQUENCES: [string, string[]][] = [
    ["words typed and erased", typed("cordeiro", "senhor", "luz do", "graça", "GRACA")],
    ["numbers and codes", typed("12", "s1", "101", "0")],
    ["blanks around and inside", typed(" senhor ", "luz  do", "\tfe")],
    ["a jump to a query that holds no kept one", ["s", "se", "sen", "se", "s", "so", "sol", "so", "s", "", "sol", "sole", "s"]],
    ["a paste, a word cut short, a paste again", ["", "senhor", "senh", "senhor jesus", "senhor", "", "jesus", "senhor jesus"]],
    ["nothing found, then more typed", typed("zzq", "zzqx")],
  ];
  const SECTIONS: Section[] = ["library", "favorites", "history", "service", "mine", "settings"];

  it.each(SECTIONS.flatMap((section) => SEQUENCES.map(([name, queries]) => [section, name, queries] as const)))(
    "lists in %s what a fresh filter lists, for %s",
    (section, _name, queries) => {
      for (const options of [BOTH, REFERENCE, LYRICS, NEITHER]) expect(differences(new HymnSearch(), queries, section, options)).toEqual([]);
    },
  );

  it("gives a query seen before its list again, and a longer query fewer hymns, in order", () => {
    const search = new HymnSearch();
    const sen = search.filter(records, "service", "sen", favorites, history, BOTH, service);
    expect(search.filter(records, "service", "senhor", favorites, history, BOTH, service)).not.toBe(sen);
    expect(search.filter(records, "service", " SEN", favorites, history, BOTH, service)).toBe(sen);
    // The order's repeats stay, in its sequence.
    expect(ids(search.filter(records, "service", "", favorites, history, BOTH, service))).toEqual([12, 1_000_002, 3, 12, 40, 3]);
  });

  it("starts afresh when the records, the section, a switch or what the section narrows to changes", () => {
    // Each step changes one input between two keys: a list kept from before it would be wrong.
    const search = new HymnSearch();
    const one = (...rest: Parameters<HymnSearch["filter"]>) => {
      const [list, section, query, favs, hist, options, order] = rest;
      const kept = search.filter(list, section, query, favs, hist, options, order);
      return { kept: ids(kept), fresh: ids(filterHymns(list, section, query, favs, hist, options, order)) };
    };
    const steps: Parameters<HymnSearch["filter"]>[] = [
      [records, "library", "gr", favorites, history, NEITHER, service],
      // The lyrics switch on: "gra" finds lyrics that the list of "gr" without them lacks.
      [records, "library", "gra", favorites, history, LYRICS, service],
      [records, "library", "gr", favorites, history, NEITHER, service],
      [records, "library", "gr", favorites, history, BOTH, service],
      // The reference switch on: "gra" finds references that the list of "gr" without them lacks.
      [records, "library", "gr", favorites, history, LYRICS, service],
      [records, "library", "gra", favorites, history, BOTH, service],
      // Fewer records, then more again (own hymns added).
      [shipped, "library", "gra", favorites, history, BOTH, service],
      [records, "library", "graç", favorites, history, BOTH, service],
      [records, "mine", "graça", favorites, history, BOTH, service],
      [records, "favorites", "a", favorites, history, BOTH, service],
      [records, "favorites", "a", [...favorites, 25, 1_000_010], history, BOTH, service],
      [records, "favorites", "a", favorites, history, BOTH, service],
      [records, "history", "a", favorites, history, BOTH, service],
      [records, "history", "a", favorites, [{ id: 25, timestamp: 2_000 }, ...history], BOTH, service],
      [records, "service", "a", favorites, history, BOTH, service],
      [records, "service", "a", favorites, history, BOTH, [25, ...service, 25]],
      [records, "service", "a", favorites, history, BOTH, service],
    ];
    for (const step of steps) {
      const { kept, fresh } = one(...step);
      expect(kept, `${step[1]} ${step[2]}`).toEqual(fresh);
    }
  });

  it("stays right past the needles it keeps", () => {
    const many = Array.from({ length: REMEMBERED_NEEDLES * 2 }, (_, at) => `${"abcdefghijklmnopqrstuvwxyz"[at % 26]}${Math.floor(at / 26) || ""}`);
    const search = new HymnSearch();
    expect(differences(search, [...many, ...[...many].reverse(), ...typed("senhor")], "library")).toEqual([]);
  });
});
