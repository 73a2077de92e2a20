// The values the Bible section hands the shell and gets back: plain values, so that the shell
// (the one owner of the state) keeps them across a presentation that replaces the library.
import type { BibleShape, PassageVerse, VersePoint, VerseRange } from "../../bible";

/** A verse as the host gives it: the file's label of a combined verse ("3-4") where it has one. */
export type ShownVerse = PassageVerse & { readonly label?: string };

/** A passage shown: its Bible, its ranges and its verses as the host gave them. */
export interface ShownPassage {
  /** The Bible's file, as the host lists it. */
  readonly bible: string;
  readonly ranges: readonly VerseRange[];
  readonly verses: readonly ShownVerse[];
  /** The verse to bring into view and mark: a search's result opened in its chapter. */
  readonly marked?: VersePoint & { readonly book: string };
}

/** Where the section stood, kept by the shell while the library is away. */
export interface BibleMemory {
  readonly entry: string;
  readonly shown: ShownPassage | undefined;
}

/** A passage handed to the stage: what it shows and the Bible's shape it is written against. */
export interface PresentedPassage extends ShownPassage {
  readonly shape: BibleShape;
}
