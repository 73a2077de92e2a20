// Times the hymn list's filter over the shipped corpus, both switches on, section "library": the
// work done at every keystroke in the search field. It prints figures and asserts nothing.

import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { syntheticCorpus } from "../../ui/catalogue/fixtures/synthetic-corpus";
import { deriveHymns, parseCorpus, type HymnRecord } from "../../ui/catalogue/records";
import { filterHymns } from "../../ui/catalogue/search";

// The corpus of the build: CORPUS when set (relative to the working directory), as for `vite build`.
const CORPUS_FILE = process.env.CORPUS
  ? resolve(process.cwd(), process.env.CORPUS)
  : fileURLToPath(new URL("../../data/hymns.json", import.meta.url));
const WARM_UP_RUNS = 200;
const TIMED_RUNS = 5_000;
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

function loadHymns(): { hymns: readonly HymnRecord[]; source: string } {
  if (existsSync(CORPUS_FILE)) {
    return { hymns: deriveHymns(parseCorpus(readFileSync(CORPUS_FILE, "utf8"))), source: CORPUS_FILE };
  }
  console.log(`warning: ${CORPUS_FILE} is missing; timing the placeholder corpus instead`);
  return { hymns: deriveHymns(syntheticCorpus()), source: "placeholder corpus (ui/catalogue/fixtures)" };
}

/** The value at fraction `q` of the sorted samples, by the nearest-rank method. */
function percentile(sorted: readonly number[], q: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)]!;
}

/** Runs the benchmark and prints one row per query. */
export function runSearchBench(): void {
  const { hymns, source } = loadHymns();
  console.log(`corpus: ${source} (${hymns.length} hymns, ${hymns.reduce((n, h) => n + h.lyrics.length, 0)} lyric lines)`);
  console.log(`node ${process.version}; ${TIMED_RUNS} timed runs per query after ${WARM_UP_RUNS} warm-up runs`);
  console.log("");
  console.log(`${"query".padEnd(58)} ${"matches".padStart(7)} ${"median µs".padStart(10)} ${"p99 µs".padStart(10)}  p99 < 1 ms`);
  let sink = 0;
  for (const [label, query] of QUERIES) {
    const run = () => filterHymns(hymns, "library", query, [], [], BOTH_SWITCHES_ON).length;
    for (let i = 0; i < WARM_UP_RUNS; i++) sink += run();
    const samples: number[] = [];
    let matches = 0;
    for (let i = 0; i < TIMED_RUNS; i++) {
      const start = performance.now();
      matches = run();
      samples.push((performance.now() - start) * 1000);
    }
    sink += matches;
    samples.sort((a, b) => a - b);
    const median = percentile(samples, 0.5);
    const p99 = percentile(samples, 0.99);
    const name = `${label} ${JSON.stringify(query)}`;
    console.log(
      `${name.padEnd(58)} ${String(matches).padStart(7)} ${median.toFixed(1).padStart(10)} ${p99.toFixed(1).padStart(10)}  ${p99 < BUDGET_MS * 1000 ? "yes" : "NO"}`,
    );
  }
  // Keeps the results alive, so that no run can be optimised away.
  if (sink < 0) console.log(sink);
}
