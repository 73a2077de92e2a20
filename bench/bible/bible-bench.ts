/**
 * The Bible core's figures (bench/bible/bible_bench.cpp, built as build/orvanel_bible_bench) on a
 * real Bible: Debian's World English Bible, exported to OSIS by mod2osis and mended by xmllint
 * (tests/host/bible_exports.sh, the same files the tests read), about 30 MB.
 *
 *   - the import, file to installed database, pinned to one core (taskset), IMPORTS (3) times;
 *   - word searches over the whole Bible, fifteen queries from a rare word to "the" (some 25,000
 *     verses), ROUNDS (20) rounds, p50 and p95;
 *   - passages of 6 to 176 verses, one across chapters and one of two ranges, p50 and p95.
 *
 * It only reports: no figure makes it fail.
 */
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { repoRoot } from "../../tests/window/support/app";
import { format, median } from "../stats";

export const IMPORT_GOAL_MS = 15_000;
export const SEARCH_GOAL_P95_MS = 100;
/** "A few milliseconds" for a passage. */
export const PASSAGE_GOAL_P95_MS = 5;

export interface BibleFigures {
  source_bytes: number;
  database_bytes: number;
  verses: number;
  import_ms: number[];
  peak_rss_mib: number;
  open_ms: number;
  search_p50_ms: number;
  search_p95_ms: number;
  search_max_ms: number;
  passage_p50_ms: number;
  passage_p95_ms: number;
  chapter_p95_ms: number;
}

function hasTaskset(): boolean {
  return spawnSync("taskset", ["--version"], { stdio: "ignore" }).status === 0;
}

/** The figures, or undefined (with the reason printed) when the program or the file is missing. */
export function measureBible(imports = 3, rounds = 20): BibleFigures | undefined {
  const program = join(repoRoot, "build", "orvanel_bible_bench");
  if (!existsSync(program)) {
    console.log(`bible: ${program} not built: run \`make build\` first`);
    return undefined;
  }
  const exports = join(repoRoot, "build", "bible-exports");
  const made = spawnSync("sh", [join(repoRoot, "tests/host/bible_exports.sh"), exports], { encoding: "utf8" });
  if (made.status !== 0) {
    console.log(`bible: no real Bible to read: ${made.stdout.trim()} ${made.stderr.trim()}`);
    return undefined;
  }
  const source = join(exports, "engWEB2015eb.xml");
  const scratch = join(mkdtempSync(join(tmpdir(), "orvanel-bible-bench-")), "data");
  const command = [program, source, scratch, String(imports), String(rounds)];
  // One core: the import is one thread, and the figure should not borrow another's cache.
  const [file, ...args] = hasTaskset() ? ["taskset", "-c", "0", ...command] : command;
  const output = execFileSync(file!, args, { encoding: "utf8" });
  const lines = output.trim().split("\n");
  for (const line of lines.slice(0, -1)) console.log(`bible: ${line}`);
  return JSON.parse(lines.at(-1)!) as BibleFigures;
}

const met = (ok: boolean) => (ok ? "met" : "missed");

export function runBibleBench(imports: number, rounds: number): void {
  const figures = measureBible(imports, rounds);
  if (!figures) {
    process.exitCode = 1;
    return;
  }
  const importMs = median(figures.import_ms);
  console.log(`\n== Bible core, ${(figures.source_bytes / 1e6).toFixed(1)} MB OSIS file, ${figures.verses.toLocaleString("en")} verses ==`);
  console.log(`import, one core, median of ${figures.import_ms.length}: ${format(importMs)} ms (goal under ${IMPORT_GOAL_MS} ms: ${met(importMs < IMPORT_GOAL_MS)}); peak RSS ${format(figures.peak_rss_mib, 1)} MiB; database ${(figures.database_bytes / 1e6).toFixed(1)} MB`);
  console.log(`word search p50 / p95: ${format(figures.search_p50_ms, 2)} / ${format(figures.search_p95_ms, 2)} ms (goal p95 under ${SEARCH_GOAL_P95_MS} ms: ${met(figures.search_p95_ms < SEARCH_GOAL_P95_MS)})`);
  console.log(`passage p50 / p95: ${format(figures.passage_p50_ms, 3)} / ${format(figures.passage_p95_ms, 3)} ms (goal p95 under ${PASSAGE_GOAL_P95_MS} ms: ${met(figures.passage_p95_ms < PASSAGE_GOAL_P95_MS)})`);
}
