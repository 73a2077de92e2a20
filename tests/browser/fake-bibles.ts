/**
 * The host's Bibles for the browser tests, in memory: the fake host (fake-host.ts) hands every
 * Bible message to this stand-in once it is installed, after reading it by its row of the message
 * table as the host does. It answers the list, the books, chapters, passages and searches from
 * small Bibles the test gives, and plays an import as the test plans it: its progress, then the
 * outcome of each file, a conflict held back until the page answers it.
 *
 *   const page = await app().open({ initScript: installFakeHost + installFakeBibles([almeida()]) });
 */
import type { Page } from "playwright-core";
import type { BibleEntry, BibleImportOutcome, BibleUnreadable } from "../../ui/host/bibles";

/** A book: each chapter's verses, verse 1 first. */
export interface FakeBook {
  readonly id: string;
  readonly name: string;
  readonly chapters: readonly (readonly string[])[];
}

export interface FakeBible {
  readonly file: string;
  readonly name: string;
  readonly abbreviation: string;
  readonly books: readonly FakeBook[];
}

/** What the next import of files (chosen or dropped) comes to. */
export interface PlannedImport {
  /** The files' names and, for each, how far it was read when the host said so (shares of its size). */
  readonly progress: readonly { readonly file: string; readonly shares: readonly number[] }[];
  readonly outcomes: readonly BibleImportOutcome[];
  /** The Bibles installed by it. */
  readonly installs: readonly FakeBible[];
  /** Whether the import waits until the page cancels it ("Cancelar"). */
  readonly held?: boolean;
}

/** The fake's memory, as a test reads it. */
export interface FakeBibles {
  bibles: FakeBible[];
  unreadable: BibleUnreadable[];
  planned: PlannedImport | null;
  /** What `bible-import-again` comes to, by the answer given. */
  again: { replace: BibleImportOutcome[]; "keep-both": BibleImportOutcome[] } | null;
  /** Every answer to a conflict the page gave: its handle and choice. */
  answers: { pending: number; choice: string }[];
  cancelled: number;
}

/** `count` verses of `book` `chapter`, each a sentence that names its place. */
export function verses(book: string, chapter: number, count: number, text: (verse: number) => string = (v) => `Palavra de ${book} ${chapter}:${v}.`): string[] {
  return Array.from({ length: count }, (_, i) => text(i + 1));
}

/** A book of `counts.length` chapters, of `counts[c]` verses each, the texts of `known` where given. */
export function book(id: string, name: string, counts: readonly number[], known: Record<string, string> = {}): FakeBook {
  return { id, name, chapters: counts.map((count, c) => verses(id, c + 1, count, (v) => known[`${c + 1}:${v}`] ?? `Palavra de ${id} ${c + 1}:${v}.`)) };
}

/** `n` chapters of 30 verses, except those `known` gives. */
export function chapters(n: number, known: Record<number, number> = {}): number[] {
  return Array.from({ length: n }, (_, i) => known[i + 1] ?? 30);
}

/** A long verse, as Esther 8:9 is, for a slide of its own that must be split. */
export const LONG_VERSE =
  "Then the king’s scribes were called at that time, in the third month Sivan, on the twenty-third day of the month; and it was written according to all that Mordecai commanded to the Jews, and to the local governors, and the governors and princes of the provinces which are from India to Ethiopia, one hundred twenty-seven provinces, to every province according to its writing, and to every people in their language, and to the Jews in their writing, and in their language.";

/** A Bible of the books the tests read, its verses counted as the usual versification counts them. */
export function testBible(file = "web.sqlite", name = "World English Bible"): FakeBible {
  return {
    file,
    name,
    abbreviation: file.replace(/\.sqlite$/, ""),
    books: [
      book("Gen", "Genesis", chapters(50, { 1: 31, 2: 25 }), { "1:1": "In the beginning, God created the heavens and the earth." }),
      book("Esth", "Esther", chapters(10, { 8: 17 }), { "8:9": LONG_VERSE }),
      book("Ps", "Psalms", chapters(150, { 23: 6, 119: 176 }), {
        "23:1": "Yahweh is my shepherd; I shall lack nothing.",
        "119:105": "Your word is a lamp to my feet, and a light for my path.",
      }),
      book("John", "John", chapters(21, { 1: 51, 3: 36 }), {
        "3:16": "For God so loved the world, that he gave his one and only Son, that whoever believes in him should not perish, but have eternal life.",
        "3:17": "For God didn’t send his Son into the world to judge the world, but that the world should be saved through him.",
        "3:18": "He who believes in him is not judged. He who doesn’t believe has been judged already.",
      }),
      book("Rom", "Romans", chapters(16, { 8: 39 }), { "8:28": "We know that all things work together for good for those who love God." }),
      book("1Cor", "1 Corinthians", chapters(16, { 13: 13 }), { "13:4": "Love is patient and is kind; love doesn’t envy." }),
      book("Rev", "Revelation", chapters(22, { 21: 27 })),
    ],
  };
}

/** The init script that installs the stand-in with `bibles` installed (after installFakeHost's). */
export function installFakeBibles(bibles: readonly FakeBible[], unreadable: readonly BibleUnreadable[] = []): string {
  return `(${standIn.toString()})(${JSON.stringify({ bibles, unreadable })});`;
}

function standIn(initial: { bibles: FakeBible[]; unreadable: BibleUnreadable[] }): void {
  const state: FakeBibles = { bibles: initial.bibles, unreadable: initial.unreadable, planned: null, again: null, answers: [], cancelled: 0 };
  (window as unknown as { __bibles: FakeBibles }).__bibles = state;
  const refuse = (code: string) => Object.assign(new Error(code), { refusal: code });
  const announce = () => queueMicrotask(() => window.dispatchEvent(new CustomEvent("orvanel-host", { detail: { type: "bibles-changed" } })));
  const bibleOf = (file: string) => {
    const bible = state.bibles.find((each) => each.file === file);
    if (!bible) throw refuse("unknown-bible");
    return bible;
  };
  const verse = (book: FakeBook, chapter: number, number: number) => ({ book: book.id, chapter, verse: number, label: "", text: book.chapters[chapter - 1]![number - 1]! });
  const fold = (text: string) => text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();

  const importing = async (): Promise<{ files: BibleImportOutcome[] }> => {
    const plan = state.planned;
    state.planned = null;
    if (!plan) return { files: [] };
    const total = 1_000_000;
    plan.progress.forEach(({ file, shares }, done) => {
      for (const share of shares) {
        window.dispatchEvent(new CustomEvent("orvanel-host", { detail: { type: "bible-import-progress", file, done, files: plan.progress.length, read: Math.round(share * total), total } }));
      }
    });
    if (plan.held) {
      await new Promise<void>((resolve) => ((window as unknown as { __cancelHeld: () => void }).__cancelHeld = resolve));
      return { files: plan.outcomes.map((outcome) => ({ ...outcome, problem: "cancelled", pending: null })) };
    }
    if (plan.installs.length > 0) {
      state.bibles = [...state.bibles, ...plan.installs];
      announce();
    }
    return { files: [...plan.outcomes] };
  };

  (window as unknown as { __fakeBibles: (message: Record<string, unknown>) => unknown }).__fakeBibles = (message) => {
    switch (message.type) {
      case "bibles": {
        const bibles: BibleEntry[] = [...state.bibles]
          .sort((a, b) => a.name.localeCompare(b.name))
          .map((bible) => ({ file: bible.file, name: bible.name, abbreviation: bible.abbreviation, language: "en", verses: bible.books.reduce((sum, b) => sum + b.chapters.flat().length, 0) }));
        return { bibles, unreadable: state.unreadable };
      }
      case "bible-books": {
        const bible = bibleOf(message.bible as string);
        return JSON.stringify({ name: bible.name, books: bible.books.map((b) => ({ id: b.id, name: b.name, verses: b.chapters.map((c) => c.length) })) });
      }
      case "bible-chapter": {
        const bible = bibleOf(message.bible as string);
        const found = bible.books.find((b) => b.id === message.book);
        if (!found) throw refuse("unknown-book");
        const chapter = message.chapter as number;
        return JSON.stringify({ verses: (found.chapters[chapter - 1] ?? []).map((_, i) => verse(found, chapter, i + 1)), more: false });
      }
      case "bible-passage": {
        const bible = bibleOf(message.bible as string);
        const out: ReturnType<typeof verse>[] = [];
        for (const range of message.ranges as { book: string; from: { chapter: number; verse: number }; to: { chapter: number; verse: number } }[]) {
          const found = bible.books.find((b) => b.id === range.book);
          if (!found) throw refuse("unknown-book");
          for (let c = range.from.chapter; c <= range.to.chapter; c++) {
            const last = c === range.to.chapter ? range.to.verse : (found.chapters[c - 1]?.length ?? 0);
            for (let v = c === range.from.chapter ? range.from.verse : 1; v <= last; v++) if (found.chapters[c - 1]?.[v - 1] !== undefined) out.push(verse(found, c, v));
          }
        }
        if (out.length > 200) throw refuse("passage-too-long");
        return JSON.stringify({ verses: out, more: false });
      }
      case "bible-search": {
        const bible = bibleOf(message.bible as string);
        const words = fold(message.words as string).split(/\s+/).filter((word) => word !== "");
        const found: { score: number; verse: ReturnType<typeof verse> }[] = [];
        for (const b of bible.books) {
          b.chapters.forEach((chapter, c) =>
            chapter.forEach((text, v) => {
              const folded = fold(text).split(/[^\p{L}\p{N}]+/u);
              if (words.length > 0 && words.every((word) => folded.includes(word))) found.push({ score: words.length / folded.length, verse: verse(b, c + 1, v + 1) });
            }),
          );
        }
        // Best first: the verses in which the words weigh most.
        found.sort((a, b) => b.score - a.score);
        return JSON.stringify({ verses: found.slice(0, 200).map((each) => each.verse), more: found.length > 200 });
      }
      case "bible-import-files":
      case "bible-import-dropped":
        return importing();
      case "bible-import-again": {
        state.answers.push({ pending: message.pending as number, choice: message.choice as string });
        const outcomes = state.again?.[message.choice as "replace" | "keep-both"] ?? [];
        return { files: outcomes };
      }
      case "bible-import-cancel":
        state.cancelled++;
        (window as unknown as { __cancelHeld?: () => void }).__cancelHeld?.();
        return null;
      case "bible-remove": {
        const bible = bibleOf(message.bible as string);
        state.bibles = state.bibles.filter((each) => each !== bible);
        announce();
        return { trashed: bible.file };
      }
      default:
        throw new Error(`the fake Bibles do not answer ${String(message.type)}`);
    }
  };
}

/** The stand-in's memory. */
export function fakeBibles(page: Page): Promise<FakeBibles> {
  return page.evaluate(() => (window as unknown as { __bibles: FakeBibles }).__bibles);
}

/** What the next import comes to. */
export function planImport(page: Page, plan: PlannedImport, again: FakeBibles["again"] = null): Promise<void> {
  return page.evaluate(
    ({ plan, again }) => {
      const state = (window as unknown as { __bibles: FakeBibles }).__bibles;
      state.planned = plan;
      state.again = again;
    },
    { plan, again },
  );
}
