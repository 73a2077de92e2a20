// What the host has said of the installed Bibles, kept for the chunk's views: the list, each
// Bible's books, and the verses of the passages asked for. The section, the passages of the
// service order and a phone's reference all ask through here, so that each is asked once; news
// that a Bible came or went forgets it all, since another Bible may take a file's name.
import type { BibleShape, VerseRange } from "../../bible";
import { askBibleBooks, askPassage, listBibles, type BibleEntry, type BibleList } from "../../host/bibles";
import { onHostEvent } from "../../host/bridge";
import type { BibleName } from "../../state";
import type { ShownVerse } from "./types";

let list: Promise<BibleList> | undefined;
const shapes = new Map<string, Promise<BibleShape | null>>();
const passages = new Map<string, Promise<readonly ShownVerse[]>>();
const listeners = new Set<() => void>();
let following = false;

function follow(): void {
  if (following) return;
  following = true;
  onHostEvent((event) => {
    if (event.type !== "bibles-changed") return;
    list = undefined;
    shapes.clear();
    passages.clear();
    for (const listener of listeners) listener();
  });
}

/** Calls `listener` whenever a Bible is installed or removed, until the returned function is called. */
export function onBiblesChanged(listener: () => void): () => void {
  follow();
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** The installed Bibles, as the host lists them (none when it cannot). */
export function installedBibles(): Promise<BibleList> {
  follow();
  list ??= listBibles().catch((): BibleList => {
    list = undefined;
    return { bibles: [], unreadable: [] };
  });
  return list;
}

/** The books of the Bible in `file`; null when the host has none for it. */
export function bibleShape(file: string): Promise<BibleShape | null> {
  follow();
  let shape = shapes.get(file);
  if (!shape) {
    shape = askBibleBooks(file);
    shapes.set(file, shape);
    shape.catch(() => shapes.delete(file));
  }
  return shape;
}

/** The verses of `ranges` in the Bible in `file`, asked once. */
export function passageVerses(file: string, ranges: readonly VerseRange[]): Promise<readonly ShownVerse[]> {
  follow();
  const key = JSON.stringify([file, ranges]);
  let verses = passages.get(key);
  if (!verses) {
    verses = askPassage(file, ranges).then((got) => got.verses);
    passages.set(key, verses);
    verses.catch(() => passages.delete(key));
  }
  return verses;
}

/** The installed Bible of that name and abbreviation, as another computer names it. */
export function bibleNamed(installed: readonly BibleEntry[], wanted: BibleName): BibleEntry | undefined {
  return installed.find((bible) => bible.name === wanted.name && bible.abbreviation === wanted.abbreviation);
}

/** How a Bible is named at a slide's foot beside another: its abbreviation, else its name. */
export function shortName(bible: Pick<BibleEntry, "name" | "abbreviation">): string {
  return bible.abbreviation !== "" ? bible.abbreviation : bible.name;
}
