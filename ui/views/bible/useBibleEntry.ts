import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { bibleBook, lastVerse, lookUp, type BibleShape, type VerseRange } from "../../bible";
import { askChapter, askPassage, searchBible, type BibleVerse } from "../../host/bibles";
import { refusalText } from "../../host/bridge";
import type { BibleMemory, ShownPassage } from "./types";

/** A search's answer: the verses that hold the words, best first. */
export interface SearchResults {
  readonly words: string;
  readonly verses: readonly BibleVerse[];
  /** The Bible held more than the verses given. */
  readonly more: boolean;
}

/** What the field and the browsing lead to: the passage shown, why none, the results of a search. */
export interface BibleEntry {
  readonly entry: string;
  /** Replaces the field's text: a reference shows its passage as it is typed, words search. */
  readonly type: (entry: string) => void;
  readonly shown: ShownPassage | undefined;
  /** Why the reference typed shows nothing ("João tem 21 capítulos"). */
  readonly reason: string | undefined;
  readonly results: SearchResults | undefined;
  /** Whether the field holds a reference (shown as it is typed) rather than words to search. */
  readonly isReference: boolean;
  /** Shows a whole chapter, with `verse` (a search's result) marked in it. */
  readonly showChapter: (book: string, chapter: number, verse?: number) => void;
  /** Shows the verses of `ranges`. */
  readonly showRanges: (ranges: readonly VerseRange[]) => void;
}

const NO_PASSAGE = "Não foi possível ler a passagem.";

/**
 * The Bible section's field and what it shows, for the Bible in `file` of shape `shape`. Each
 * change asks the host at once, and only the answer to the last question counts, so an answer
 * that comes after a later key never replaces what that key showed. What is typed and shown is
 * reported with `onMemory`, so that the section comes back as it was left.
 */
export function useBibleEntry(
  file: string | undefined,
  shape: BibleShape | undefined,
  memory: BibleMemory | undefined,
  onMemory: (memory: BibleMemory) => void,
): BibleEntry {
  const [entry, setEntry] = useState(memory?.entry ?? "");
  const [shown, setShown] = useState<ShownPassage | undefined>(memory?.shown);
  const [reason, setReason] = useState<string | undefined>(undefined);
  const [results, setResults] = useState<SearchResults | undefined>(undefined);
  const [isReference, setIsReference] = useState(false);
  const questionRef = useRef(0);

  useLayoutEffect(() => onMemory({ entry, shown }), [entry, shown]); // eslint-disable-line react-hooks/exhaustive-deps

  /** Shows `verses` of `ranges` once the answer to the latest question is in. */
  const answer = (asked: number, ranges: readonly VerseRange[], verses: Promise<readonly BibleVerse[]>, marked?: ShownPassage["marked"]) => {
    if (!file) return;
    verses.then(
      (got) => {
        if (asked !== questionRef.current) return;
        if (got.length === 0) setReason("Esta Bíblia não tem esses versículos.");
        else setShown({ bible: file, ranges, verses: got, ...(marked ? { marked } : {}) });
      },
      (error: unknown) => asked === questionRef.current && setReason(refusalText(error) ?? NO_PASSAGE),
    );
  };

  const look = (text: string) => {
    const asked = ++questionRef.current;
    setReason(undefined);
    if (!file || !shape || text.trim() === "") {
      setResults(undefined);
      return;
    }
    const found = lookUp(text, shape);
    setIsReference(found.kind !== "words");
    if (found.kind === "refused") {
      setResults(undefined);
      setReason(found.reason);
    } else if (found.kind === "passage") {
      setResults(undefined);
      answer(asked, found.ranges, askPassage(file, found.ranges).then((got) => got.verses));
    } else {
      searchBible(file, text).then(
        (got) => asked === questionRef.current && setResults({ words: text, verses: got.verses, more: got.more }),
        () => asked === questionRef.current && setResults({ words: text, verses: [], more: false }),
      );
    }
  };

  // Again when the Bible changes ("Versão", or its books come): the same entry, or the same
  // verses, in another Bible.
  useLayoutEffect(() => {
    if (!file || !shape) return;
    if (entry.trim() !== "" || !shown) look(entry);
    else if (shown.bible !== file) answer(++questionRef.current, shown.ranges, askPassage(file, shown.ranges).then((got) => got.verses));
  }, [file, shape]); // eslint-disable-line react-hooks/exhaustive-deps

  return {
    entry,
    type: (text) => {
      setEntry(text);
      look(text);
    },
    shown,
    reason,
    results,
    isReference,
    showChapter: (book, chapter, verse) => {
      const inBible = shape && bibleBook(shape, book);
      if (!file || !inBible) return;
      const asked = ++questionRef.current;
      setReason(undefined);
      const ranges = [{ book, from: { chapter, verse: 1 }, to: { chapter, verse: lastVerse(inBible, chapter) } }];
      answer(asked, ranges, askChapter(file, book, chapter).then((got) => got.verses), verse === undefined ? undefined : { book, chapter, verse });
    },
    showRanges: (ranges) => {
      if (!file) return;
      const asked = ++questionRef.current;
      setReason(undefined);
      answer(asked, ranges, askPassage(file, ranges).then((got) => got.verses));
    },
  };
}
