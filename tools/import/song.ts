// The one shape every input format is read into before it becomes a corpus record. Each reader
// only says what the file holds; deciding where a part goes in the corpus form, and reporting
// what has no exact place there, is done once for all formats (to-record.ts).

/**
 * What a part of a song is. "verse" and "chorus" have a place in the corpus form; the others are
 * kept as verses in their place and reported.
 */
export type SectionKind = "verse" | "chorus" | "bridge" | "pre-chorus" | "tag" | "other";

export interface Section {
  readonly kind: SectionKind;
  /** The name the file gives the part ("v1", "Coro", "Ponte 2"), or "" when it gives none. */
  readonly label: string;
  /** The lyric lines, already free of chords, comments and line breaks. */
  readonly lines: readonly string[];
}

export interface Songbook {
  readonly name: string;
  /** The song's entry in that book, as written ("42", "12a"); "" when none is given. */
  readonly entry: string;
}

/** One song as a reader found it in a file. */
export interface ImportedSong {
  /** "" when the file gives none; the file name then stands in (to-record.ts). */
  readonly title: string;
  readonly songbooks: readonly Songbook[];
  /** In singing order, each part once. */
  readonly sections: readonly Section[];
  /** What the reader left out or could not place, one sentence each, without the file's name. */
  readonly problems: readonly string[];
}

/**
 * One lyric line as the corpus holds it: a tab or line break inside it becomes a space (the corpus
 * forbids both), runs of spaces left by removed chords become one, and the ends are trimmed.
 */
export function cleanLine(text: string): string {
  return text.replace(/\s+/g, " ").trim();
}

/** "1 line" / "3 lines": report sentences count things in words a reader expects. */
export function count(n: number, singular: string, plural = `${singular}s`): string {
  return `${n} ${n === 1 ? singular : plural}`;
}

/** A file that cannot be read as a song; the message says why, without the file's name. */
export class UnreadableFile extends Error {
  override name = "UnreadableFile";
}
