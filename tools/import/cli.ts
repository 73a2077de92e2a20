// `npm run import -- OUT.json INPUT...`: converts files of other programs into a corpus file.
// The report goes to the standard error stream, the one-line summary to the standard output.

import { renameSync, rmSync, statSync, writeFileSync } from "node:fs";
import { basename } from "node:path";
import { validateCorpus } from "../../corpus-form/validate.ts";
import { corpusText, importCollection, SUPPORTED_EXTENSIONS } from "./collection.ts";

export const USAGE = `usage: npm run import -- OUT.json INPUT...
  INPUT: files or folders (read recursively) of OpenLyrics (.xml), ChordPro
  (${SUPPORTED_EXTENSIONS.filter((extension) => extension !== ".xml" && extension !== ".txt").join(" ")}) or plain text (.txt)`;

export interface Output {
  out(line: string): void;
  err(line: string): void;
}

const console_: Output = {
  out: (line) => process.stdout.write(`${line}\n`),
  err: (line) => process.stderr.write(`${line}\n`),
};

/**
 * Runs the import and returns the exit status: 0 when every input was read, 1 when one could not
 * be (the others are still written) or when no song was found (nothing is written), 2 for a
 * wrong command line. The output file is replaced whole or not at all.
 */
export function main(args: readonly string[], output: Output = console_): number {
  const [out, ...inputs] = args;
  if (out === undefined || inputs.length === 0 || args.some((arg) => arg === "-h" || arg === "--help")) {
    output.err(USAGE);
    return 2;
  }
  if (isFolder(out)) {
    output.err(`${out}: is a folder; the first argument names the corpus file to write\n${USAGE}`);
    return 2;
  }

  const collection = importCollection(inputs);
  for (const line of collection.report) output.err(line);
  for (const line of collection.failures) output.err(line);
  if (collection.records.length === 0) {
    output.err(`no song found: ${out} not written`);
    return 1;
  }
  const text = corpusText(collection.records);
  // The build checks the corpus again; checking here keeps a faulty file from being written.
  const problems = validateCorpus(text, basename(out));
  if (problems.length > 0) {
    for (const problem of problems) output.err(problem);
    output.err(`${out} not written`);
    return 1;
  }
  try {
    writeWhole(out, text);
  } catch (error) {
    output.err(`${out}: cannot be written: ${error instanceof Error ? error.message : String(error)}`);
    return 1;
  }
  const songs = collection.records.length;
  output.out(`${out}: ${songs} ${songs === 1 ? "song" : "songs"} written`);
  return collection.failures.length > 0 ? 1 : 0;
}

/**
 * Writes `text` beside `path` and renames it into place: a rename within one folder replaces the
 * file at once, so a reader (or an interrupted run) never finds half a corpus.
 */
export function writeWhole(path: string, text: string): void {
  const temporary = `${path}.${process.pid}.tmp`;
  try {
    writeFileSync(temporary, text);
    renameSync(temporary, path);
  } catch (error) {
    rmSync(temporary, { force: true });
    throw error;
  }
}

function isFolder(path: string): boolean {
  try {
    return statSync(path).isDirectory();
  } catch {
    return false;
  }
}
