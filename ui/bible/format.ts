// A passage's reference as the page writes it, in a title and at the foot of a slide: the book's
// Portuguese name, an en dash in ranges, and the chapter alone for whole chapters.
//
//   João 3:16–18            Génesis 1:1–2:3         Salmos 23          Salmos 23–24
//   Romanos 8:28, 31–39     João 3:16; 4:1          João 3:16; Romanos 8:28
//   João 3:16–17 · Almeida  (the foot of a slide: the Bible's name after a middle dot)
//
// Verses of the chapter just named follow a comma; a new chapter or book follows a semicolon.
// A book of one chapter is written like any other ("Judas 1:3"), as the parser reads it.
import { bookName } from "./books";
import { bibleBook, lastVerse, type BibleBook, type BibleShape, type VersePoint, type VerseRange } from "./shape";

/** What separates the two ends of a range. */
export const RANGE_DASH = "–";

/** Whether `from`–`to` runs from a chapter's first verse to a chapter's last, in `book`. */
function wholeChapters(book: BibleBook | undefined, from: VersePoint, to: VersePoint): boolean {
  return book !== undefined && from.verse === 1 && to.verse === lastVerse(book, to.chapter);
}

/** "3:16–18", "1:1–2:3", "3:16", "23", "23–24". */
function span(book: BibleBook | undefined, from: VersePoint, to: VersePoint): string {
  if (wholeChapters(book, from, to)) {
    return from.chapter === to.chapter ? `${from.chapter}` : `${from.chapter}${RANGE_DASH}${to.chapter}`;
  }
  return `${from.chapter}:${verseSpan(from, to)}`;
}

/** `span` without the chapter it starts in: "16–18", "31–4:2", "16". */
function verseSpan(from: VersePoint, to: VersePoint): string {
  if (from.chapter !== to.chapter) return `${from.verse}${RANGE_DASH}${to.chapter}:${to.verse}`;
  return from.verse === to.verse ? `${from.verse}` : `${from.verse}${RANGE_DASH}${to.verse}`;
}

/**
 * From `from` of `first` to `to` of `last`, as typed: the ends may be in either order, which is
 * how a reversed range is named back to the operator ("João 3:18–16", "Êxodo 1 – Génesis 2").
 */
export function formatRange(first: BibleBook, from: VersePoint, last: BibleBook, to: VersePoint): string {
  if (first === last) return `${bookName(first)} ${span(first, from, to)}`;
  const whole = wholeChapters(last, from, to);
  const point = (p: VersePoint) => (whole ? `${p.chapter}` : `${p.chapter}:${p.verse}`);
  return `${bookName(first)} ${point(from)} ${RANGE_DASH} ${bookName(last)} ${point(to)}`;
}

/** `ranges` (each within one book of `bible`) as one reference: "Romanos 8:28, 31–39". */
export function formatReference(ranges: readonly VerseRange[], bible: BibleShape): string {
  let text = "";
  let previous: { book: string; chapter: number; whole: boolean } | undefined;
  for (const { book: id, from, to } of ranges) {
    const book = bibleBook(bible, id);
    const whole = wholeChapters(book, from, to);
    if (previous?.book !== id) {
      text += `${previous ? "; " : ""}${book ? bookName(book) : bookName(id)} ${span(book, from, to)}`;
    } else if (!whole && !previous.whole && from.chapter === previous.chapter) {
      text += `, ${verseSpan(from, to)}`;
    } else {
      text += `; ${span(book, from, to)}`;
    }
    previous = { book: id, chapter: to.chapter, whole };
  }
  return text;
}

/** A reference with the Bible it is read from, as a slide's foot shows it: "João 3:16–17 · Almeida". */
export function withBibleName(reference: string, bible: BibleShape): string {
  return bible.name === "" ? reference : `${reference} · ${bible.name}`;
}

/** A reference with the two versions it is read from, as a slide of both shows it: "João 3:16 · WEB · KJV". */
export function withBibleNames(reference: string, names: readonly string[]): string {
  return [reference, ...names.filter((name) => name !== "")].join(" · ");
}
