// A hymn collection from files of other programs: the files and folders are read (folders
// recursively), each file by the reader of its format, and the songs become the records of one
// corpus, with one report line per song and problem.

import { readdirSync, readFileSync, statSync } from "node:fs";
import { basename, extname, join, relative, isAbsolute } from "node:path";
import type { CorpusRecord } from "../../corpus-form/record.ts";
import { parseChordPro } from "./chordpro.ts";
import { parseOpenLyrics } from "./openlyrics.ts";
import { parsePlainText } from "./plain-text.ts";
import { UnreadableFile, type ImportedSong } from "./song.ts";
import { numberSongs, toRecord, type ConvertedSong } from "./to-record.ts";

type Reader = (text: string) => ImportedSong[];

const READERS: ReadonlyMap<string, Reader> = new Map<string, Reader>([
  [".xml", (text) => [parseOpenLyrics(text)]],
  ...[".cho", ".chordpro", ".chopro", ".crd", ".pro"].map((extension): [string, Reader] => [extension, parseChordPro]),
  [".txt", (text) => [parsePlainText(text)]],
]);

/** The file name endings the import reads, in lower case with the dot. */
export const SUPPORTED_EXTENSIONS: readonly string[] = [...READERS.keys()];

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
      const extension = extname(found).toLowerCase();
      let songs: ImportedSong[];
      try {
        const { text, problems } = decode(readFileSync(found), extension === ".xml");
        songs = READERS.get(extension)!(text);
        report.push(...problems.map((problem) => `${displayName(found)}: ${problem}`));
      } catch (error) {
        failures.push(`${displayName(found)}: ${describe(error)}`);
        continue;
      }
      for (const song of songs) {
        const result = toRecord(song, basename(found, extname(found)));
        const name = `${displayName(found)}: "${result.record.title}"`;
        report.push(...result.problems.map((problem) => `${name}: ${problem}`));
        converted.push({ ...result, name });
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
    failures.push(`${displayName(input)}: ${describe(error)}`);
    return [];
  }
  if (stats.isFile()) {
    if (READERS.has(extname(input).toLowerCase())) return [input];
    failures.push(`${displayName(input)}: ${unsupported(input)}`);
    return [];
  }
  const found: string[] = [];
  const walk = (folder: string): void => {
    let names: string[];
    try {
      names = readdirSync(folder).sort();
    } catch (error) {
      failures.push(`${displayName(folder)}: ${describe(error)}`);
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
        failures.push(`${displayName(path)}: ${describe(error)}`);
        continue;
      }
      if (isFolder) walk(path);
      else if (READERS.has(extname(name).toLowerCase())) found.push(path);
      else report.push(`${displayName(path)}: left out: ${unsupported(path)}`);
    }
  };
  walk(input);
  return found;
}

function unsupported(path: string): string {
  const extension = extname(path) || "no extension";
  return `not a supported format (${extension}; the import reads ${SUPPORTED_EXTENSIONS.join(" ")})`;
}

/**
 * The text of a file. Exports are UTF-8 as a rule, but older Windows programs write Windows-1252;
 * such a file is read that way and reported, since a wrong guess would garble its accents. An XML
 * file may declare its own encoding.
 */
function decode(bytes: Buffer, isXml: boolean): { text: string; problems: string[] } {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return { text: new TextDecoder("utf-16le").decode(bytes), problems: [] };
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return { text: new TextDecoder("utf-16be").decode(bytes), problems: [] };
  if (isXml) {
    const declared = /^\s*<\?xml[^>]*\bencoding\s*=\s*["']([^"']+)["']/.exec(bytes.subarray(0, 200).toString("latin1"));
    const encoding = declared?.[1]?.toLowerCase();
    if (encoding !== undefined && encoding !== "utf-8" && encoding !== "utf8") {
      let decoder: TextDecoder;
      try {
        decoder = new TextDecoder(encoding);
      } catch {
        throw new UnreadableFile(`the declared encoding "${declared?.[1]}" is not one the import knows`);
      }
      return { text: decoder.decode(bytes), problems: [] };
    }
  }
  try {
    // The decoder drops a leading byte-order mark.
    return { text: new TextDecoder("utf-8", { fatal: true }).decode(bytes), problems: [] };
  } catch {
    return {
      text: new TextDecoder("windows-1252").decode(bytes),
      problems: ["not UTF-8: read as Windows-1252 (Latin-1); check its accented letters"],
    };
  }
}

/** A path as the user would type it: relative to the working folder when it lies inside it. */
function displayName(path: string): string {
  const fromHere = relative(process.cwd(), path);
  return fromHere === "" || fromHere.startsWith("..") || isAbsolute(fromHere) ? path : fromHere;
}

function describe(error: unknown): string {
  if (error instanceof UnreadableFile) return error.message;
  const code = (error as NodeJS.ErrnoException).code;
  if (code === "ENOENT") return "not found";
  if (code === "EACCES") return "cannot be read: permission denied";
  return `cannot be read: ${error instanceof Error ? error.message : String(error)}`;
}
