// The part of an import that reads: one file's bytes to the own hymns it holds, or why it holds
// none. It runs in the import's worker (importWorker.ts), off the window's thread, so the readers
// and the conversion are in that worker's script and nowhere else.

import { readSongFile } from "../../song-files/index.ts";
import type { OwnHymn } from "../catalogue";
import { READING_LIMITS, REFUSAL_REASON, hymnKey, songToOwnHymn } from "../catalogue/imported";

/** A file handed to the reader: its name for display, its bytes. */
export interface FileToRead {
  readonly name: string;
  readonly bytes: Uint8Array;
}

/** One song of a file: the hymn it makes (with its duplicate key), or why it makes none. */
export type SongResult = { readonly hymn: OwnHymn; readonly key: string } | { readonly refused: string };

/** What one file came to: its songs, or the reason the whole file was refused. */
export type FileResult = { readonly songs: readonly SongResult[] } | { readonly refused: string };

/** Reads one file; never throws. */
export function readImportFile(file: FileToRead): FileResult {
  let reading;
  try {
    reading = readSongFile(file.name, file.bytes, READING_LIMITS);
  } catch {
    return { refused: "não foi possível ler o ficheiro" };
  }
  if ("refused" in reading) return { refused: REFUSAL_REASON[reading.refused] };
  return {
    songs: reading.songs.map((song): SongResult => {
      const made = songToOwnHymn(song, file.name);
      return "refused" in made ? made : { hymn: made.hymn, key: hymnKey(made.hymn) };
    }),
  };
}

/**
 * Reads `files` somewhere and hands each one's result to `each`, in the files' order; `done`
 * settles once every file has been handed over (or rejects when the reading failed), and `stop`
 * ends the reading at once.
 */
export type ReadFiles = (files: readonly FileToRead[], each: (index: number, result: FileResult) => void) => { done: Promise<void>; stop: () => void };

/**
 * The messages of the worker: that it has started (so the page knows the bytes can go to it),
 * each file's result in the files' order, then the end.
 */
export type ReadMessage = { readonly ready: true } | { readonly index: number; readonly result: FileResult } | { readonly done: true };

/**
 * Reads where it is called, one file a task (each is at most 1 MiB, read in time in proportion to
 * it): the tests' reader, which does what the worker does without one.
 */
export function readInTurns(read: (file: FileToRead) => FileResult = readImportFile): ReadFiles {
  return (files, each) => {
    let stopped = false;
    const done = (async () => {
      for (const [index, file] of files.entries()) {
        await new Promise((resolve) => setTimeout(resolve));
        if (stopped) return;
        each(index, read(file));
      }
    })();
    return { done, stop: () => (stopped = true) };
  };
}
