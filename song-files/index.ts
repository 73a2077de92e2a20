// The song file readers, one per format, shared by the build-time import and the running page.
// They are pure: bytes in, songs or a refusal out, with no file system, no window and no network,
// so the same code runs in Node and in the web view.

import { readChordPro } from "./chordpro.ts";
import { decodeText } from "./decode.ts";
import { readOpenLyrics } from "./openlyrics.ts";
import { readPlainText } from "./plain-text.ts";
import { MAX_SONG_FILE_BYTES, SONG_FILE_EXTENSIONS, type FileReading, type ReadingLimits, type Song } from "./song.ts";

export { MAX_SONG_FILE_BYTES, REFUSAL_TEXT, SONG_FILE_EXTENSIONS } from "./song.ts";
export type { FileReading, LimitPassed, PartKind, ReadingLimits, Refusal, Song, SongPart, Songbook } from "./song.ts";

/** The format of a file by its name's ending, or undefined when it is none the readers know. */
export function formatOf(fileName: string): "openlyrics" | "chordpro" | "text" | undefined {
  const dot = fileName.lastIndexOf(".");
  const extension = dot < 0 ? "" : fileName.slice(dot).toLowerCase();
  if (!SONG_FILE_EXTENSIONS.includes(extension)) return undefined;
  if (extension === ".xml") return "openlyrics";
  if (extension === ".txt") return "text";
  return "chordpro";
}

/**
 * The songs of one file, by the format its name says; or why it gives none. Never throws on any
 * content, and takes time in proportion to the file's size. With `limits`, a song's reading stops
 * at the first limit it passes, and the song says which (`beyond`).
 */
export function readSongFile(fileName: string, bytes: Uint8Array, limits?: ReadingLimits): FileReading {
  const format = formatOf(fileName);
  if (format === undefined) {
    return { refused: "format", detail: `the readers take ${SONG_FILE_EXTENSIONS.join(" ")}` };
  }
  if (bytes.length > MAX_SONG_FILE_BYTES) {
    return { refused: "too-large", detail: `${bytes.length} bytes, where a song file has at most ${MAX_SONG_FILE_BYTES}` };
  }
  const decoded = decodeText(bytes, format === "openlyrics");
  if ("refused" in decoded) return decoded;
  let reading: FileReading;
  if (format === "openlyrics") reading = readOpenLyrics(decoded.text, limits);
  else reading = withLyrics(format === "chordpro" ? readChordPro(decoded.text, limits) : [readPlainText(decoded.text, limits)]);
  if ("refused" in reading || decoded.problems.length === 0) return reading;
  return { songs: reading.songs.map((song) => ({ ...song, problems: [...decoded.problems, ...song.problems] })) };
}

/** The songs that hold a lyric line (or were too long to read to the end); a file with none is refused. */
function withLyrics(songs: readonly Song[]): FileReading {
  const sung = songs.filter((song) => song.beyond !== undefined || song.parts.some((part) => part.lines.some((line) => line.trim() !== "")));
  if (sung.length === 0) return { refused: "no-lyrics", detail: "nothing but titles, directives or chords" };
  return { songs: sung };
}
