// Corpus records as the data file holds them, and the hymn records every view reads. The records
// are derived once, eagerly, so that no view and no search ever splits a string again.

import { LINE_SEPARATOR, type CorpusRecord } from "../../corpus-form/record";
import type { OwnHymnEntry } from "./own";

/** One slide of a hymn whose parts are sung in an order of its own. */
export interface SequenceStep {
  readonly type: "verse" | "chorus";
  readonly number: number;
  readonly lines: readonly string[];
}

/** The form in which every view sees a hymn. Identified everywhere by `id`. */
export interface HymnRecord {
  readonly id: number;
  /** The decimal text of `id`, without leading zeros. */
  readonly number: string;
  /** The corpus title, unchanged; may be empty. */
  readonly title: string;
  /** The corpus reference, or " - " when that is empty; an own hymn's reference as written. */
  readonly category: string;
  /** One list of lines per verse string; a verse may have no lines. */
  readonly verses: readonly (readonly string[])[];
  readonly chorus: readonly string[];
  /** First verse, then the chorus once, then the later verses: what the search reads. */
  readonly lyrics: readonly string[];
  /** An own hymn's other titles, searched as the title is. */
  readonly otherTitles?: readonly string[];
  /** An own hymn's slides where it has an order of its parts; otherwise the verses and chorus make them. */
  readonly sequence?: readonly SequenceStep[];
  /** The host's entry of an own hymn; absent on the collection's hymns. */
  readonly own?: OwnHymnEntry;
}

/** What a hymn with an empty reference shows, and is searched by, as its category. */
export const EMPTY_CATEGORY = " - ";

/**
 * Cuts `text` at every line separator and drops the empty pieces (a leading separator gives one,
 * and so does the empty string). Nothing else is removed: a piece of spaces, or a backslash that
 * is not followed by n, stays a line as it is.
 */
export function splitLines(text: string): string[] {
  return text.split(LINE_SEPARATOR).filter((piece) => piece.length > 0);
}

/**
 * Parses the corpus file's JSON text. The text is trusted: the build has already checked its form,
 * and the running script checks nothing.
 */
export function parseCorpus(text: string): CorpusRecord[] {
  return JSON.parse(text) as CorpusRecord[];
}

/** Derives the (frozen) hymn record of one corpus record. */
export function deriveHymn(record: CorpusRecord): HymnRecord {
  const verses = Object.freeze(record.verses.map((verse) => Object.freeze(splitLines(verse))));
  const chorus = Object.freeze(splitLines(record.chorus));
  // Without a first verse there is nowhere to put the chorus, so it stays out of the lyrics.
  const lyrics = verses.length === 0 ? [] : [...verses[0]!, ...chorus, ...verses.slice(1).flat()];
  return Object.freeze({
    id: record.id,
    number: String(record.id),
    title: record.title,
    category: record.reference === "" ? EMPTY_CATEGORY : record.reference,
    verses,
    chorus,
    lyrics: Object.freeze(lyrics),
  });
}

/** Derives the hymn records of a whole corpus, in corpus order, as a frozen list. */
export function deriveHymns(records: readonly CorpusRecord[]): readonly HymnRecord[] {
  return Object.freeze(records.map(deriveHymn));
}
