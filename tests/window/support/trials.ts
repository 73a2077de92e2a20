/**
 * Repeated trials of one case. `make test` runs a few of each; `make reliability` runs many and
 * prints how many kept their data, from the outcomes each trial appends to a file.
 *
 *   RELIABILITY_TRIALS    trials per repeated case (2 unless set)
 *   RELIABILITY_RESULTS   a file to which each trial appends one JSON line:
 *                         { "case": ..., "trial": n, "outcome": "started" | "kept" | "lost", "detail": ... }
 */
import { appendFileSync } from "node:fs";

/** The trial numbers 1..N of a repeated case. */
export function trials(): number[] {
  const count = Number(process.env.RELIABILITY_TRIALS ?? 2);
  if (!Number.isInteger(count) || count < 1) throw new Error(`RELIABILITY_TRIALS=${process.env.RELIABILITY_TRIALS} is not a count`);
  return Array.from({ length: count }, (_, i) => i + 1);
}

export type Outcome = "started" | "kept" | "lost";

/**
 * Appends one trial's outcome to RELIABILITY_RESULTS when set. A trial that starts and never
 * records "kept" or "lost" ended in an error of its own (a timeout, a crash of the harness).
 */
export function recordTrial(caseName: string, trial: number, outcome: Outcome, detail = ""): void {
  const file = process.env.RELIABILITY_RESULTS;
  if (!file) return;
  appendFileSync(file, `${JSON.stringify({ case: caseName, trial, outcome, detail })}\n`);
}
