// Prints how many trials of each case kept their data, from the JSON lines that the reliability
// tests append to RELIABILITY_RESULTS (see trials.ts).
//
//   node tests/window/support/trial-table.mjs RESULTS_FILE
import { existsSync, readFileSync } from "node:fs";

const file = process.argv[2];
if (!file || !existsSync(file)) {
  console.error(`usage: trial-table.mjs RESULTS_FILE (no results at ${file ?? "(none)"})`);
  process.exit(2);
}

/** @type {Map<string, { started: number; kept: number; lost: number }>} */
const cases = new Map();
for (const line of readFileSync(file, "utf8").split("\n").filter(Boolean)) {
  /** @type {{ case: string; outcome: "started" | "kept" | "lost" }} */
  const record = JSON.parse(line);
  const counts = cases.get(record.case) ?? { started: 0, kept: 0, lost: 0 };
  counts[record.outcome] += 1;
  cases.set(record.case, counts);
}

const width = Math.max(4, ...[...cases.keys()].map((name) => name.length));
const row = (/** @type {string[]} */ cells) =>
  cells.map((cell, i) => (i === 0 ? cell.padEnd(width) : cell.padStart(8))).join("  ");
console.log();
console.log(row(["case", "trials", "kept", "lost", "error"]));
console.log(row(["-".repeat(width), "------", "----", "----", "-----"]));
for (const [name, { started, kept, lost }] of [...cases].sort(([a], [b]) => a.localeCompare(b))) {
  // A trial that started and recorded no outcome failed before it could look at the store.
  console.log(row([name, String(started), String(kept), String(lost), String(started - kept - lost)]));
}
