// The values the Bible section hands the shell and gets back: plain values, so that the shell
// (the one owner of the state) keeps them across a presentation that replaces the library.
import type { BibleShape, PassageVerse, VersePoint, VerseRange } from "../../bible";
import type { BibleName } from "../../state";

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
  /** "Segunda versão": the same verses from another installed Bible, shown beside these. */
  readonly second?: SecondShown;
}

/** The second version of a passage shown: its Bible, its books and its verses of the same ranges. */
export interface SecondShown {
  readonly bible: string;
  readonly shape: BibleShape;
  readonly verses: readonly ShownVerse[];
  /** The name its slides' foot gives it: its abbreviation, else its name. */
  readonly name: string;
}

/** Where the section stood, kept by the shell while the library is away. */
export interface BibleMemory {
  readonly entry: string;
  readonly shown: ShownPassage | undefined;
}

/** A passage handed to the stage: what it shows and the Bible's shape it is written against. */
export interface PresentedPassage extends ShownPassage {
  readonly shape: BibleShape;
  /** The name its slides' foot gives it beside a second version: its abbreviation, else its name. */
  readonly name: string;
  /** The id it stands in the service order by, when it is the order's: presenting then steps on to its neighbours. */
  readonly entryId?: number;
}

/** What a passage of the service order comes to here: shown, or its Bible missing, or unreadable. */
export type OrderPassageState =
  | { readonly state: "ready"; readonly presented: PresentedPassage }
  | { readonly state: "missing" }
  | { readonly state: "failed"; readonly reason: string };

/** The order's passages as they came to be read here, and the Bibles installed (for one whose Bible is missing). */
export interface OrderPassages {
  readonly states: ReadonlyMap<number, OrderPassageState>;
  readonly installed: readonly BibleName[];
}
