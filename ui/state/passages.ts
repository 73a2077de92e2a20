// The Bible's stored values, pure: which installed Bible is read ("Versão"), the last passages
// shown, and the smallest size a passage is projected at. A passage is kept as its identity (the
// Bible it was read from and its verse ranges), a plain value that can be stored and sent.
import type { VerseRange } from "../bible";

/** A passage as it is kept: the Bible's file (as the host lists it) and the verses' ranges. */
export interface PassageId {
  readonly bible: string;
  readonly ranges: readonly VerseRange[];
}

/** How many passages the section lists as shown last. */
export const RECENT_PASSAGES = 10;

/** The smallest passage size by default, and the bounds a setting is kept within (px at a 1080-px stage). */
export const DEFAULT_PASSAGE_MINIMUM = 28;
export const PASSAGE_MINIMUM_CHOICES: readonly number[] = [20, 24, 28, 32, 36, 40, 48];

/** The kept choice of Bible: a file name; anything else is none (the first installed). */
export function versionFromStored(stored: unknown): string | null {
  return typeof stored === "string" && stored !== "" ? stored : null;
}

/** The Bible to read: the kept one while it is installed, else the first installed, else none. */
export function chosenBible(kept: string | null, installed: readonly { readonly file: string }[]): string | undefined {
  return installed.find((bible) => bible.file === kept)?.file ?? installed[0]?.file;
}

/** The kept minimum: one of the choices; anything else is the default. */
export function minimumFromStored(stored: unknown): number {
  return typeof stored === "number" && PASSAGE_MINIMUM_CHOICES.includes(stored) ? stored : DEFAULT_PASSAGE_MINIMUM;
}

const isVerseNumber = (value: unknown): value is number => typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 999;

function pointFromStored(value: unknown): { chapter: number; verse: number } | undefined {
  const point = value as { chapter?: unknown; verse?: unknown } | null;
  if (typeof point !== "object" || point === null || !isVerseNumber(point.chapter) || !isVerseNumber(point.verse)) return undefined;
  return { chapter: point.chapter, verse: point.verse };
}

/** A kept range of verses, or nothing when it is not one: within one book, its end not before its start. */
export function rangeFromStored(value: unknown): VerseRange | undefined {
  const range = value as { book?: unknown; from?: unknown; to?: unknown } | null;
  if (typeof range !== "object" || range === null || typeof range.book !== "string" || range.book === "") return undefined;
  const from = pointFromStored(range.from);
  const to = pointFromStored(range.to);
  if (!from || !to || to.chapter < from.chapter || (to.chapter === from.chapter && to.verse < from.verse)) return undefined;
  return { book: range.book, from, to };
}

/** A kept passage, or nothing when it is not one: every range must be whole. */
export function passageFromStored(value: unknown): PassageId | undefined {
  const passage = value as { bible?: unknown; ranges?: unknown } | null;
  if (typeof passage !== "object" || passage === null || typeof passage.bible !== "string" || !Array.isArray(passage.ranges)) return undefined;
  const ranges = (passage.ranges as unknown[]).map(rangeFromStored);
  if (ranges.length === 0 || ranges.some((range) => range === undefined)) return undefined;
  return { bible: passage.bible, ranges: ranges as VerseRange[] };
}

/** Whether two passages name the same verses, whichever Bible they were read from. */
export function samePassage(a: Pick<PassageId, "ranges">, b: Pick<PassageId, "ranges">): boolean {
  return JSON.stringify(a.ranges) === JSON.stringify(b.ranges);
}

/** The kept passages, newest first: the ones that read, once each, at most {@link RECENT_PASSAGES}. */
export function recentFromStored(stored: unknown): readonly PassageId[] {
  if (!Array.isArray(stored)) return [];
  const recent: PassageId[] = [];
  for (const item of stored as unknown[]) {
    const passage = passageFromStored(item);
    if (passage && !recent.some((kept) => samePassage(kept, passage))) recent.push(passage);
    if (recent.length === RECENT_PASSAGES) break;
  }
  return recent;
}

/** The passages after `passage` was shown: it first, an earlier showing of the same verses gone. */
export function rememberPassage(recent: readonly PassageId[], passage: PassageId): readonly PassageId[] {
  return [passage, ...recent.filter((kept) => !samePassage(kept, passage))].slice(0, RECENT_PASSAGES);
}
