// What an entry of the Bible's search field asks of the chosen Bible: a passage (its verse
// ranges), a reason in Portuguese why there is none, or words to search for. The reasons, where a
// reference reads but this Bible cannot show it:
//
//   a book this Bible lacks             "Esta Bíblia não tem Tobias"
//   a chapter past the book's end       "João tem 21 capítulos"            ("Judas tem 1 capítulo")
//   a verse past the chapter's end      "João 3 tem 36 versículos"
//   a range's end past the chapter's    "João 3 acaba no versículo 36"     (what to type instead)
//   a range's end past the book's       "Génesis acaba no capítulo 50"
//   chapter or verse 0                  "João não tem capítulo 0", "João 3 não tem versículo 0"
//   an end before its start             "Intervalo invertido: João 3:18–16"
//   more than 200 verses in all         "Passagem longa demais (até 200 versículos)"
//
// The first reason found is given, reading the entry's references in order.
import { bookName } from "./books";
import { formatRange } from "./format";
import { readReferences, type ReadReference } from "./reference";
import { bibleBook, lastVerse, type BibleBook, type BibleShape, type VersePoint, type VerseRange } from "./shape";

/** The most verses one passage may have: the host's bound for one query. */
export const MAX_PASSAGE_VERSES = 200;

/** What an entry comes to against the chosen Bible. */
export type Lookup =
  /** A passage: its ranges in the order typed, each within one book, and their verses in all. */
  | { readonly kind: "passage"; readonly ranges: readonly VerseRange[]; readonly verses: number }
  /** A reference this Bible cannot show, and why, to be shown as it is. */
  | { readonly kind: "refused"; readonly reason: string }
  /** No reference: the entry is words to search this Bible for. */
  | { readonly kind: "words" };

/** "1 capítulo", "21 capítulos". */
function count(n: number, one: string, many: string): string {
  return `${n} ${n === 1 ? one : many}`;
}

/** A reason, or the ranges of one reference. */
type Checked = { readonly reason: string } | { readonly ranges: readonly VerseRange[] };

/** The verses of `book` from `from` to `to`, both included. */
function versesBetween(book: BibleBook, from: VersePoint, to: VersePoint): number {
  if (from.chapter === to.chapter) return to.verse - from.verse + 1;
  let verses = lastVerse(book, from.chapter) - from.verse + 1 + to.verse;
  for (let chapter = from.chapter + 1; chapter < to.chapter; chapter++) verses += lastVerse(book, chapter);
  return verses;
}

/** Whether `a` comes after `b` in one book. */
function after(a: VersePoint, b: VersePoint): boolean {
  return a.chapter > b.chapter || (a.chapter === b.chapter && a.verse > b.verse);
}

/**
 * A Bible that carries Psalm 151 as a book of its own, with 150 psalms in Psalms, finds "Sl 151"
 * there; the parser reads it as the 151st psalm.
 */
function psalm151(reference: ReadReference, bible: BibleShape): ReadReference {
  const { start, end } = reference;
  const psalms = bibleBook(bible, "Ps");
  if (start.book !== "Ps" || start.chapter !== 151 || end.book !== "Ps" || end.chapter !== 151) return reference;
  if (!bibleBook(bible, "Ps151") || (psalms && psalms.verses.length >= 151)) return reference;
  return {
    start: { book: "Ps151", chapter: 1, verse: start.verse },
    end: { book: "Ps151", chapter: 1, ...(end.verse !== undefined ? { verse: end.verse } : {}) },
  };
}

/** The reason a start point of `book` does not exist, if it does not. */
function startProblem(book: BibleBook, point: VersePoint): string | undefined {
  const name = bookName(book);
  if (point.chapter === 0) return `${name} não tem capítulo 0`;
  if (point.chapter > book.verses.length) return `${name} tem ${count(book.verses.length, "capítulo", "capítulos")}`;
  if (point.verse === 0) return `${name} ${point.chapter} não tem versículo 0`;
  const last = lastVerse(book, point.chapter);
  if (point.verse > last) return `${name} ${point.chapter} tem ${count(last, "versículo", "versículos")}`;
  return undefined;
}

/** The end point of `book` that `end` names, or the reason it names none. */
function endPoint(book: BibleBook, end: ReadReference["end"]): VersePoint | { reason: string } {
  const name = bookName(book);
  const chapter = end.chapter ?? book.verses.length;
  if (chapter === 0) return { reason: `${name} não tem capítulo 0` };
  if (chapter > book.verses.length) return { reason: `${name} acaba no capítulo ${book.verses.length}` };
  const last = lastVerse(book, chapter);
  const verse = end.verse ?? last;
  if (verse === 0) return { reason: `${name} ${chapter} não tem versículo 0` };
  if (verse > last) return { reason: `${name} ${chapter} acaba no versículo ${last}` };
  return { chapter, verse };
}

/** The book's first verse and last verse. */
function wholeBook(book: BibleBook): VerseRange {
  const chapters = book.verses.length;
  return { book: book.id, from: { chapter: 1, verse: 1 }, to: { chapter: chapters, verse: lastVerse(book, chapters) } };
}

/** One reference against `bible`: its ranges (one per book it covers), or why it has none. */
function checkReference(typed: ReadReference, bible: BibleShape): Checked {
  const reference = psalm151(typed, bible);
  const { start, end } = reference;
  const first = bibleBook(bible, start.book);
  if (!first) return { reason: `Esta Bíblia não tem ${bookName(start.book)}` };
  const from = { chapter: start.chapter, verse: start.verse };
  const problem = startProblem(first, from);
  if (problem) return { reason: problem };
  const last = bibleBook(bible, end.book);
  if (!last) return { reason: `Esta Bíblia não tem ${bookName(end.book)}` };
  const to = endPoint(last, end);
  if ("reason" in to) return to;
  const firstAt = bible.books.indexOf(first);
  const lastAt = bible.books.indexOf(last);
  if (lastAt < firstAt || (lastAt === firstAt && after(from, to))) {
    return { reason: `Intervalo invertido: ${formatRange(first, from, last, to)}` };
  }
  if (first === last) return { ranges: [{ book: first.id, from, to }] };
  // A range from one book into a later one: the rest of the first, the books between, the start of the last.
  const ends = wholeBook(first).to;
  return {
    ranges: [
      { book: first.id, from, to: ends },
      ...bible.books.slice(firstAt + 1, lastAt).map(wholeBook),
      { book: last.id, from: { chapter: 1, verse: 1 }, to },
    ],
  };
}

/** The passage `references` name in `bible`, or the first reason one of them cannot be shown. */
export function checkReferences(references: readonly ReadReference[], bible: BibleShape): Exclude<Lookup, { kind: "words" }> {
  const ranges: VerseRange[] = [];
  for (const reference of references) {
    const checked = checkReference(reference, bible);
    if ("reason" in checked) return { kind: "refused", reason: checked.reason };
    ranges.push(...checked.ranges);
  }
  let verses = 0;
  for (const range of ranges) {
    const book = bibleBook(bible, range.book);
    if (book) verses += versesBetween(book, range.from, range.to);
  }
  if (verses > MAX_PASSAGE_VERSES) return { kind: "refused", reason: `Passagem longa demais (até ${MAX_PASSAGE_VERSES} versículos)` };
  return { kind: "passage", ranges, verses };
}

/** What `entry`, as typed into the Bible's search field, asks of `bible`. */
export function lookUp(entry: string, bible: BibleShape): Lookup {
  const references = readReferences(entry);
  return references ? checkReferences(references, bible) : { kind: "words" };
}
