// The build's side of the import: CORPUS may name a folder or a file of another program, which
// is converted in memory and then checked like any corpus file.

import { statSync } from "node:fs";
import { extname } from "node:path";
import { corpusText, importCollection, SUPPORTED_EXTENSIONS } from "./collection.ts";

/** Whether `path` is a corpus file as it stands (JSON) rather than something to convert. */
export function isCorpusJson(path: string): boolean {
  if (extname(path).toLowerCase() !== ".json") return false;
  try {
    return !statSync(path).isDirectory();
  } catch {
    // A missing file is reported as a missing corpus file, which it was meant to be.
    return true;
  }
}

export interface BuildImport {
  /** The corpus text, or the one problem that stops the build. */
  readonly result: string | { problem: string };
  /** The report of what was put elsewhere or left out; the build goes on. */
  readonly report: readonly string[];
  /** Every file read, for the dev server to watch. */
  readonly files: readonly string[];
}

/**
 * Converts the collection at `path`. A file that cannot be read stops the build, as a broken
 * corpus file does: a build that quietly lacked a song would be found out only in church.
 */
export function importForBuild(path: string): BuildImport {
  const { records, report, failures, files } = importCollection([path]);
  if (failures.length > 0) {
    return { result: { problem: [`${path}: cannot be converted:`, ...failures].join("\n") }, report, files };
  }
  if (records.length === 0) {
    const problem = `${path}: no song found (the import reads ${SUPPORTED_EXTENSIONS.join(" ")})`;
    return { result: { problem }, report, files };
  }
  return { result: corpusText(records), report, files };
}
