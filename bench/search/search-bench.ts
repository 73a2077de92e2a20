// Times the hymn list's search, both switches on, section "library": the work done at every
// keystroke in the search field. First each query filtered afresh, over the shipped corpus and
// over it with generated own hymns beside it; then words typed and erased key by key, filtered
// afresh at every key and through the kept search the shell uses. It prints figures and asserts
// nothing.

import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { readOpenLyrics } from "../../song-files/openlyrics";
import { ownHymnFiles } from "../../tests/window/support/own-hymn-files";
import { syntheticCorpus } from "../../ui/catalogue/fixtures/synthetic-corpus";
import { songToOwnHymn } from "../../ui/catalogue/imported";
import type { OwnHymnEntry } from "../../ui/catalogue/own";
import { deriveOwnHymns } from "../../ui/catalogue/ownRecords";
import { deriveHymns, parseCorpus, type HymnRecord } from "../../ui/catalogue/records";
import { HymnSearch, filterHymns } from "../../ui/catalogue/search";

// The corpus of the build: CORPUS when set (relative to the working directory), as for `vite build`.
const CORPUS_FILE = process.env.CORPUS
  ? resolve(process.cwd(), process.env.CORPUS)
  : fileURLToPath(new URL("../../data/hymns.json", import.meta.url));
/** How many generated own hymns the second corpus adds (OWN_HYMNS to change). */
const OWN_HYMNS = Number(process.env.OWN_HYMNS ?? 1_000);
const WARM_UP_RUNS = 200;
/** Timed runs per query: about five seconds of filtering per query of each corpus. */
const TIMED_RUNS = 5_000;
/** Passes of the typed words (each key of each is one sample). */
const TYPED_PASSES = 400;
const BUDGET_MS = 1;
const BOTH_SWITCHES_ON = { searchReference: true, searchLyrics: true } as const;

const QUERIES: ReadonlyArray<readonly [label: string, query: string]> = [
  ["one letter", "a"],
  ["a common word", "senhor"],
  ["a number", "12"],
  ["a phrase that matches nothing", "zzq nenhum hino tem isto"],
  // A line of the shipped collection: the whole lyrics scan runs until the one hymn that has it.
  ["a 30-character phrase", "o sol dourou a serra e o vale;"],
];

/** The words the keystroke benchmark types, each typed and then erased a key at a time. */
const TYPED_WORDS = ["cordeiro", "senhor", "12", "graça", "luz do"];

function loadHymns(): { hymns: readonly HymnRecord[]; source: string } {
  if (existsSync(CORPUS_FILE)) {
    return { hymns: deriveHymns(parseCorpus(readFileSync(CORPUS_FILE, "utf8"))), source: CORPUS_FILE };
  }
  console.log(`warning: ${CORPUS_FILE} is missing; timing the placeholder corpus instead`);
  return { hymns: deriveHymns(syntheticCorpus()), source: "placeholder corpus (ui/catalogue/fixtures)" };
}

/** `count` generated own hymns (the window tests' and the keystroke benchmark's), read as the import reads a file. */
function ownHymns(count: number): readonly HymnRecord[] {
  const entries = ownHymnFiles(count).flatMap((file, index): OwnHymnEntry[] => {
    const reading = readOpenLyrics(file.text);
    if (!("songs" in reading)) return [];
    return reading.songs.flatMap((song) => {
      const made = songToOwnHymn(song, file.name);
      if (!("hymn" in made)) return [];
      return [{ handle: index + 1, id: 1_000_000 + index, file: file.name, modified: 0, duplicate: false, hymn: made.hymn }];
    });
  });
  return deriveOwnHymns(entries);
}

/** The value at fraction `q` of the sorted samples, by the nearest-rank method. */
function percentile(sorted: readonly number[], q: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)]!;
}

/** Median and p99 of `runs` timings of `run`, in µs, after the warm-up; `run` returns a count to keep alive. */
function timed(run: () => number, runs: number): { median: number; p99: number; sink: number } {
  let sink = 0;
  for (let i = 0; i < WARM_UP_RUNS; i++) sink += run();
  const samples: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    sink += run();
    samples.push((performance.now() - start) * 1000);
  }
  samples.sort((a, b) => a - b);
  return { median: percentile(samples, 0.5), p99: percentile(samples, 0.99), sink };
}

const lyricLines = (hymns: readonly HymnRecord[]) => hymns.reduce((n, h) => n + h.lyrics.length, 0);

/** Runs the benchmark and prints one row per query and corpus, then one per way of filtering the typed keys. */
export function runSearchBench(): void {
  const { hymns, source } = loadHymns();
  const own = ownHymns(OWN_HYMNS);
  const withOwn = [...hymns, ...own];
  const corpora: ReadonlyArray<readonly [string, readonly HymnRecord[]]> = [
    ["corpus", hymns],
    [`+${own.length} own`, withOwn],
  ];
  console.log(`corpus: ${source} (${hymns.length} hymns, ${lyricLines(hymns)} lyric lines)`);
  console.log(`with ${own.length} generated own hymns: ${withOwn.length} hymns, ${lyricLines(withOwn)} lyric lines`);
  console.log(`node ${process.version}; ${TIMED_RUNS} timed runs per query after ${WARM_UP_RUNS} warm-up runs`);
  console.log("");
  console.log(`${"query".padEnd(58)} ${"hymns".padEnd(10)} ${"matches".padStart(7)} ${"median µs".padStart(10)} ${"p99 µs".padStart(10)}  p99 < 1 ms`);
  let sink = 0;
  for (const [label, query] of QUERIES) {
    for (const [corpus, records] of corpora) {
      const matches = filterHymns(records, "library", query, [], [], BOTH_SWITCHES_ON).length;
      const figures = timed(() => filterHymns(records, "library", query, [], [], BOTH_SWITCHES_ON).length, TIMED_RUNS);
      sink += figures.sink;
      const name = `${label} ${JSON.stringify(query)}`;
      console.log(
        `${name.padEnd(58)} ${corpus.padEnd(10)} ${String(matches).padStart(7)} ${figures.median.toFixed(1).padStart(10)} ` +
          `${figures.p99.toFixed(1).padStart(10)}  ${figures.p99 < BUDGET_MS * 1000 ? "yes" : "NO"}`,
      );
    }
  }

  // Each key of the typed words, as the shell asks for it: the query so far, one search kept
  // across all the keys of a pass (a new one each pass, as after a change of section).
  const keys = TYPED_WORDS.flatMap((word) => [
    ...Array.from(word, (_, at) => word.slice(0, at + 1)),
    ...Array.from(word, (_, at) => word.slice(0, word.length - 1 - at)),
  ]);
  console.log("");
  console.log(`${keys.length} keys (${TYPED_WORDS.map((word) => JSON.stringify(word)).join(", ")}, each typed then erased), ${TYPED_PASSES} passes`);
  console.log(`${"per key".padEnd(58)} ${"hymns".padEnd(10)} ${"".padStart(7)} ${"median µs".padStart(10)} ${"p99 µs".padStart(10)}  p99 < 1 ms`);
  for (const [way, perPass] of [
    ["filtered afresh at every key", () => (records: readonly HymnRecord[], query: string) => filterHymns(records, "library", query, [], [], BOTH_SWITCHES_ON)],
    ["the kept search (HymnSearch)", () => {
      const search = new HymnSearch();
      return (records: readonly HymnRecord[], query: string) => search.filter(records, "library", query, [], [], BOTH_SWITCHES_ON);
    }],
  ] as const) {
    for (const [corpus, records] of corpora) {
      const samples: number[] = [];
      for (let pass = 0; pass < TYPED_PASSES; pass++) {
        const filter = perPass();
        for (const query of keys) {
          const start = performance.now();
          sink += filter(records, query).length;
          if (pass > 0) samples.push((performance.now() - start) * 1000);
        }
      }
      samples.sort((a, b) => a - b);
      const median = percentile(samples, 0.5);
      const p99 = percentile(samples, 0.99);
      console.log(
        `${way.padEnd(58)} ${corpus.padEnd(10)} ${"".padStart(7)} ${median.toFixed(1).padStart(10)} ${p99.toFixed(1).padStart(10)}  ${p99 < BUDGET_MS * 1000 ? "yes" : "NO"}`,
      );
    }
  }
  // Keeps the results alive, so that no run can be optimised away.
  if (sink < 0) console.log(sink);
}
