// The church's Bibles as the page asks the host for them: the list, a Bible's books (the shape a
// reference is checked against), a chapter, a passage, a search, the import with its progress, and
// removal. The host keeps each Bible in a database of its own and gives the page a reading at a
// time, never a whole Bible. Only the Bible section (a chunk loaded when it is first shown) uses
// this module, so the start script carries none of it; without a host there is no Bible.
import type {
  BibleEntry,
  BibleImportOutcome,
  BibleList,
  BibleRange,
  BibleUnreadable,
  BibleVerse,
  BibleBooksReply,
  BibleVersesReply,
} from "../../build/protocol/messages";
import { ask, hasHost, isCount, isString } from "./channel";

export type { BibleEntry, BibleImportOutcome, BibleList, BibleRange, BibleUnreadable, BibleVerse } from "../../build/protocol/messages";

/** A Bible's books as the page reads them: ui/bible/shape.ts's BibleShape. */
export type BibleBooks = BibleBooksReply;
/** Verses the host gave: a chapter, a passage or a search's results, best first. */
export type BibleVerses = BibleVersesReply;

const items = (list: unknown): unknown[] => (Array.isArray(list) ? (list as unknown[]) : []);
const record = (value: unknown): Record<string, unknown> => (typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {});

const UNREADABLE: readonly BibleUnreadable["problem"][] = ["unreadable", "not-a-bible-database", "newer-version", "damaged"];
const IMPORT_PROBLEMS: readonly BibleImportOutcome["problem"][] = [
  "",
  "not-a-bible",
  "malformed-xml",
  "no-verses",
  "too-large",
  "unreadable",
  "disk-full",
  "io",
  "cancelled",
  "conflict",
];

/** Reads the host's list of Bibles; anything malformed is left out. */
export function bibleList(value: unknown): BibleList {
  const v = record(value);
  const bibles = items(v.bibles).flatMap((item): BibleEntry[] => {
    const b = record(item);
    return isString(b.file) && isString(b.name) && isString(b.abbreviation) && isString(b.language) && isCount(b.verses)
      ? [{ file: b.file, name: b.name, abbreviation: b.abbreviation, language: b.language, verses: b.verses }]
      : [];
  });
  const unreadable = items(v.unreadable).flatMap((item): BibleUnreadable[] => {
    const u = record(item);
    const problem = UNREADABLE.find((known) => known === u.problem);
    return isString(u.file) && problem ? [{ file: u.file, problem }] : [];
  });
  return { bibles, unreadable };
}

/** Reads a Bible's books: null when the reply is none, a book that is malformed left out. */
export function bibleBooks(value: unknown): BibleBooks | null {
  const v = record(value);
  if (!isString(v.name) || !Array.isArray(v.books)) return null;
  const books = items(v.books).flatMap((item) => {
    const b = record(item);
    const verses = items(b.verses);
    return isString(b.id) && isString(b.name) && verses.every(isCount) ? [{ id: b.id, name: b.name, verses }] : [];
  });
  return { name: v.name, books };
}

/** Reads verses the host gave, in its order; a malformed verse is left out. */
export function bibleVerses(value: unknown): BibleVerses {
  const v = record(value);
  const verses = items(v.verses).flatMap((item): BibleVerse[] => {
    const b = record(item);
    return isString(b.book) && isCount(b.chapter) && isCount(b.verse) && isString(b.label) && isString(b.text)
      ? [{ book: b.book, chapter: b.chapter, verse: b.verse, label: b.label, text: b.text }]
      : [];
  });
  return { verses, more: v.more === true };
}

/** Reads what an import came to, file by file. */
export function importedBibles(value: unknown): BibleImportOutcome[] {
  return items(record(value).files).flatMap((item): BibleImportOutcome[] => {
    const f = record(item);
    const problem = IMPORT_PROBLEMS.find((known) => known === f.problem);
    const pending = f.pending === null || isCount(f.pending) ? f.pending : undefined;
    return isString(f.file) && problem !== undefined && isString(f.name) && pending !== undefined ? [{ file: f.file, problem, name: f.name, pending }] : [];
  });
}

/** The installed Bibles; none without a host. */
export async function listBibles(): Promise<BibleList> {
  if (!hasHost()) return { bibles: [], unreadable: [] };
  return bibleList(await ask({ type: "bibles" }));
}

/** The books of the Bible in `file`, with each chapter's last verse. */
export async function askBibleBooks(file: string): Promise<BibleBooks | null> {
  return bibleBooks(await ask({ type: "bible-books", bible: file }));
}

/** Every verse of a chapter. */
export async function askChapter(file: string, book: string, chapter: number): Promise<BibleVerses> {
  return bibleVerses(await ask({ type: "bible-chapter", bible: file, book, chapter }));
}

/** The verses of `ranges`, in their order; refused past 200 verses. */
export async function askPassage(file: string, ranges: readonly BibleRange[]): Promise<BibleVerses> {
  return bibleVerses(await ask({ type: "bible-passage", bible: file, ranges }));
}

/** The verses that hold every word of `words`, best first. */
export async function searchBible(file: string, words: string): Promise<BibleVerses> {
  return bibleVerses(await ask({ type: "bible-search", bible: file, words }));
}

/** "Importar Bíblia…": the file chooser, then each file imported in turn; none when cancelled. */
export async function importBibleFiles(): Promise<BibleImportOutcome[]> {
  if (!hasHost()) return [];
  return importedBibles(await ask({ type: "bible-import-files" }));
}

/** The files just dropped on this window, imported as Bibles. */
export async function importDroppedBibles(): Promise<BibleImportOutcome[]> {
  if (!hasHost()) return [];
  return importedBibles(await ask({ type: "bible-import-dropped" }));
}

/** A file a conflict held back, imported with the user's answer. */
export async function importBibleAgain(pending: number, choice: "replace" | "keep-both"): Promise<BibleImportOutcome[]> {
  return importedBibles(await ask({ type: "bible-import-again", pending, choice }));
}

/** "Cancelar" on the import running: nothing of the file being read is kept. */
export function cancelBibleImport(): void {
  if (!hasHost()) return;
  ask({ type: "bible-import-cancel" }).catch(() => undefined);
}

/** "Remover": the Bible's file moves to the trash; its name there. */
export async function removeBible(file: string): Promise<string> {
  const reply = record(await ask({ type: "bible-remove", bible: file }));
  return isString(reply.trashed) ? reply.trashed : "";
}
