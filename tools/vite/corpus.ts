import { readFileSync } from "node:fs";
import { basename, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { Plugin } from "vite";
import { importForBuild, isCorpusJson } from "../import/for-build.ts";
import { validateCorpus } from "../../corpus-form/validate.ts";

/** The module id under which the script imports the corpus text. */
export const CORPUS_MODULE_ID = "virtual:corpus";
const RESOLVED_ID = "\0" + CORPUS_MODULE_ID;

/** The corpus file used when the environment variable CORPUS is not set. */
export const DEFAULT_CORPUS_PATH = fileURLToPath(new URL("../../data/hymns.json", import.meta.url));

/**
 * The corpus of this build: the path in the environment variable CORPUS when it is set (relative
 * to the working directory), the repository's data/hymns.json otherwise. A path that is not a
 * JSON file (a folder, OpenLyrics, ChordPro, plain text) is converted by tools/import.
 */
export function corpusPath(env: NodeJS.ProcessEnv = process.env): string {
  const fromEnv = env.CORPUS;
  return fromEnv ? resolve(process.cwd(), fromEnv) : DEFAULT_CORPUS_PATH;
}

/**
 * Provides `virtual:corpus`, whose default export is the corpus file's JSON text as one string.
 * The script parses that string once at start: a string constant parses far faster than the same
 * data written as an object literal. The build stops, one line per problem, when the file is
 * missing or does not have the corpus form.
 */
export function corpusPlugin(): Plugin {
  return {
    name: "orvanel:corpus",
    resolveId(id) {
      return id === CORPUS_MODULE_ID ? RESOLVED_ID : undefined;
    },
    load(id) {
      if (id !== RESOLVED_ID) return undefined;
      const path = corpusPath();
      // Watched before anything can fail, so that fixing a broken file rebuilds in dev.
      this.addWatchFile(path);
      // A folder or another program's file is converted first, then checked like a corpus file.
      const imported = isCorpusJson(path) ? undefined : importForBuild(path);
      for (const file of imported?.files ?? []) this.addWatchFile(file);
      if (imported && imported.report.length > 0) this.warn([`${path}: converted, with notes:`, ...imported.report].join("\n"));
      const text = imported ? imported.result : readCorpusText(path);
      if (typeof text !== "string") return this.error(text.problem);
      const problems = validateCorpus(text, basename(path));
      if (problems.length > 0) {
        // The heading keeps the tool's own prefix off the first problem line.
        return this.error([`the corpus file ${path} does not have the corpus form:`, ...problems].join("\n"));
      }
      return `export default ${JSON.stringify(text)};\n`;
    },
  };
}

function readCorpusText(path: string): string | { problem: string } {
  let bytes: Buffer;
  try {
    bytes = readFileSync(path);
  } catch (error) {
    const code = (error as NodeJS.ErrnoException).code;
    if (code === "ENOENT") {
      return { problem: `${path}: corpus file not found (set CORPUS to build with another file)` };
    }
    return { problem: `${path}: cannot read the corpus file: ${(error as Error).message}` };
  }
  try {
    // A leading byte-order mark is dropped here, as JSON.parse would refuse it.
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return { problem: `${basename(path)}: not valid UTF-8` };
  }
}
