// A hymn collection from files of other programs: the files and folders are read (folders
// recursively), each file by the shared song readers (song-files/), and the songs become the
// records of one corpus, with one report line per song and problem. Every report line is made
// printable: a file's title may hold a terminal's escape sequence, which must not reach it.

import { readdirSync, readFileSync, statSync } from "node:fs";
import { basename, extname, join, relative, isAbsolute } from "node:path";
import type { CorpusRecord } from "../../corpus-form/record.ts";
import { readSongFile, REFUSAL_TEXT, SONG_FILE_EXTENSIONS } from "../../song-files/index.ts";
import { printable } from "./printable.ts";
import { numberSongs, toRecord, type ConvertedSong } from "./to-record.ts";

/** The file name endings the import reads, in lower case with the dot. */
export const SUPPORTED_EXTENSIONS: readonly string[] = SONG_FILE_EXTENSIONS;

export interface ImportedCollection {
  /** In ascending id order, as the corpus holds them. */
  readonly records: readonly CorpusRecord[];
  /** What was left out or put elsewhere, one line per song and problem; the records stand. */
  readonly report: readonly string[];
  /** Inputs that could not be read at all, each named with the reason. */
  readonly failures: readonly string[];
  /** Every file that was read, for a build that watches them. */
  readonly files: readonly string[];
}

/**
 * Reads the songs of `inputs` (files, or folders searched recursively) into corpus records.
 * Files are named in report lines as the inputs name them; files in a folder are taken in the
 * order of their paths, so the same folder always gives the same collection.
 */
export function importCollection(inputs: readonly string[]): ImportedCollection {
  const report: string[] = [];
  const failures: string[] = [];
  const files: string[] = [];
  const converted: (ConvertedSong & { name: string })[] = [];

  for (const input of inputs) {
    for (const found of findFiles(input, report, failures)) {
      files.push(found);
      let bytes: Uint8Array;
      try {
        bytes = readFileSync(found);
      } catch (error) {
        failures.push(printable(`${displayName(found)}: ${describe(error)}`));
        continue;
      }
      const reading = readSongFile(found, bytes);
      if ("refused" in reading) {
        failures.push(printable(`${displayName(found)}: ${REFUSAL_TEXT[reading.refused]}: ${reading.detail}`));
        continue;
      }
      for (const song of reading.songs) {
        const result = toRecord(song, basename(found, extname(found)));
        const name = `${displayName(found)}: "${result.record.title}"`;
        report.push(...result.problems.map((problem) => printable(`${name}: ${problem}`)));
        converted.push({ ...result, name: printable(name) });
      }
    }
  }

  const numbering = numberSongs(
    converted.map(({ record, entry, name }) => ({ title: record.title, entry, name })),
  );
  report.push(...numbering.problems);
  const records = converted
    .map(({ record }, index): CorpusRecord => ({ id: numbering.ids[index]!, ...record }))
    .sort((a, b) => a.id - b.id);
  return { records, report, failures, files };
}

/**
 * The corpus file's text: one record per line, keys in the corpus order, as data/hymns.json is
 * written, so that a converted collection reads and diffs like the shipped one.
 */
export function corpusText(records: readonly CorpusRecord[]): string {
  const line = ({ id, title, reference, verses, chorus }: CorpusRecord) =>
    JSON.stringify({ id, title, reference, verses, chorus });
  return `[\n${records.map(line).join(",\n")}\n]\n`;
}

/** The files of one input in path order; what cannot be used is reported or counted a failure. */
function findFiles(input: string, report: string[], failures: string[]): string[] {
  let stats;
  try {
    stats = statSync(input);
  } catch (error) {
    failures.push(printable(`${displayName(input)}: ${describe(error)}`));
    return [];
  }
  if (stats.isFile()) {
    if (SUPPORTED_EXTENSIONS.includes(extname(input).toLowerCase())) return [input];
    failures.push(printable(`${displayName(input)}: ${unsupported(input)}`));
    return [];
  }
  const found: string[] = [];
  const walk = (folder: string): void => {
    let names: string[];
    try {
      names = readdirSync(folder).sort();
    } catch (error) {
      failures.push(printable(`${displayName(folder)}: ${describe(error)}`));
      return;
    }
    for (const name of names) {
      // Hidden files are a system's or an editor's, never a song someone meant to bring.
      if (name.startsWith(".")) continue;
      const path = join(folder, name);
      let isFolder: boolean;
      try {
        isFolder = statSync(path).isDirectory();
      } catch (error) {
        // A link that leads nowhere, or a file that went away while the folder was read.
        failures.push(printable(`${displayName(path)}: ${describe(error)}`));
        continue;
      }
      if (isFolder) walk(path);
      else if (SUPPORTED_EXTENSIONS.includes(extname(name).toLowerCase())) found.push(path);
      else report.push(printable(`${displayName(path)}: left out: ${unsupported(path)}`));
    }
  };
  walk(input);
  return found;
}

function unsupported(path: string): string {
  const extension = extname(path) || "no extension";
  return `not a supported format (${extension}; the import reads ${SUPPORTED_EXTENSIONS.join(" ")})`;
}

/** A path as the user would type it: relative to the working folder when it lies inside it. */
function displayName(path: string): string {
  const fromHere = relative(process.cwd(), path);
  return fromHere === "" || fromHere.startsWith("..") || isAbsolute(fromHere) ? path : fromHere;
}

function describe(error: unknown): string {
  const code = (error as NodeJS.ErrnoException).code;
  if (code === "ENOENT") return "not found";
  if (code === "EACCES") return "cannot be read: permission denied";
  return `cannot be read: ${error instanceof Error ? error.message : String(error)}`;
}
