// What the page knows of the chosen Bible, and of a passage, as the host answers for them. The host
// keeps the church's imported Bible in SQLite; the page asks it for the books with their chapters
// and verses (once per Bible) and for the verses of a passage, and everything else here is
// computed from those two answers.

/**
 * One book of the chosen Bible, in the Bible's own order.
 *
 * `id` is the book's OSIS name as ui/bible/books.ts lists it ("Gen", "Ps", "John", "1Cor", "Tob",
 * "1Macc", "GkEsth" …): the host maps its file's codes onto these. A book outside that list keeps
 * an id of the host's choosing (unique within the Bible) and is shown by `name`.
 */
export interface BibleBook {
  readonly id: string;
  /** The book's name as the file gives it; shown only for a book outside the known ones. */
  readonly name: string;
  /**
   * The number of each chapter's last verse, chapter 1 first: `verses.length` is the number of
   * chapters. A chapter the file lacks counts 0.
   */
  readonly verses: readonly number[];
}

/** The chosen Bible as the host describes it. */
export interface BibleShape {
  /** The Bible's own short name, as the foot of a slide shows it after the middle dot: "Almeida". */
  readonly name: string;
  readonly books: readonly BibleBook[];
}

/** A verse of a book: chapter and verse, from 1. */
export interface VersePoint {
  readonly chapter: number;
  readonly verse: number;
}

/** Verses `from` to `to` of one book, both included, `from` never after `to`. */
export interface VerseRange {
  readonly book: string;
  readonly from: VersePoint;
  readonly to: VersePoint;
}

/** One verse of a passage as the host answers with it, in reading order. */
export interface PassageVerse {
  readonly book: string;
  readonly chapter: number;
  readonly verse: number;
  readonly text: string;
}

/** The book `id` of `bible`, if it has it. */
export function bibleBook(bible: BibleShape, id: string): BibleBook | undefined {
  return bible.books.find((book) => book.id === id);
}

/** The number of `chapter`'s last verse in `book`; 0 for a chapter it does not have. */
export function lastVerse(book: BibleBook, chapter: number): number {
  return book.verses[chapter - 1] ?? 0;
}
