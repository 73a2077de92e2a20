// The Bible passages of the service order, pure. The order itself ("service") stays an array of
// ids, so that everything that reads it (the moves, the badge, the phones' list, another build)
// meets nothing but ids: a passage stands in it by an id of its own, and what the passage is goes
// beside the order under "servicePassages", as the entries an opened file described go under
// "serviceAbsent". A build that knows no passages keeps such an id in its place, as it keeps the
// id of a hymn it lacks.
import type { VerseRange } from "../bible";
import { rangeFromStored } from "./passages";

/** A Bible as another computer knows it: by its name and abbreviation, never by its file here. */
export interface BibleName {
  readonly name: string;
  readonly abbreviation: string;
}

/** A passage of the order: its place's id, its verses, and the Bible it is read from. */
export interface ServicePassage {
  readonly id: number;
  readonly bible: BibleName;
  /** The reference as written when it was added ("Salmos 23"), shown where the Bible is not at hand. */
  readonly reference: string;
  readonly ranges: readonly VerseRange[];
}

/** The value under "servicePassages" when the store has none. */
export const DEFAULT_SERVICE_PASSAGES: readonly ServicePassage[] = Object.freeze([]);

/** The most characters of a Bible's name, its abbreviation or a reference that an entry keeps. */
export const PASSAGE_TEXT_CHARS = 200;

/**
 * The id a passage stands in the order by: FNV-1a (64 bits) of its verses, mapped into the ids an
 * own hymn takes ([1,000,000, 2^53)), where two ids meet once in billions. The same verses are
 * one entry, whichever Bible they are read from, as a hymn is in the order once.
 */
export function passageEntryId(ranges: readonly VerseRange[]): number {
  const text = `passage:${JSON.stringify(ranges.map(({ book, from, to }) => [book, from.chapter, from.verse, to.chapter, to.verse]))}`;
  let hash = 0xcbf29ce484222325n;
  // By UTF-16 code units: the id is this page's alone, never the host's to compute too.
  for (let i = 0; i < text.length; i++) hash = ((hash ^ BigInt(text.charCodeAt(i))) * 0x100000001b3n) & 0xffffffffffffffffn;
  return 1_000_000 + Number(hash % (2n ** 53n - 1_000_000n));
}

const isText = (value: unknown): value is string => typeof value === "string" && [...value].length <= PASSAGE_TEXT_CHARS;

/** A Bible's name as stored or as a file gave it, or nothing when it is not one. */
export function bibleNameFromStored(value: unknown): BibleName | undefined {
  const b = value as { name?: unknown; abbreviation?: unknown } | null;
  if (typeof b !== "object" || b === null || !isText(b.name) || !isText(b.abbreviation) || (b.name === "" && b.abbreviation === "")) return undefined;
  return { name: b.name, abbreviation: b.abbreviation };
}

/** A passage of the order as stored (or as a file gave it, without its id), or nothing. */
export function servicePassageFromStored(value: unknown, id?: number): ServicePassage | undefined {
  const e = value as { id?: unknown; bible?: unknown; reference?: unknown; ranges?: unknown } | null;
  if (typeof e !== "object" || e === null || !isText(e.reference) || !Array.isArray(e.ranges)) return undefined;
  const bible = bibleNameFromStored(e.bible);
  const ranges = (e.ranges as unknown[]).map(rangeFromStored);
  if (!bible || ranges.length === 0 || ranges.length > 200 || ranges.some((range) => range === undefined)) return undefined;
  const whole = ranges as VerseRange[];
  // The id follows from the verses: one stored under another id is not what it says.
  const own = passageEntryId(whole);
  const claimed = id ?? e.id;
  if (claimed !== undefined && claimed !== own) return undefined;
  return { id: own, bible, reference: e.reference, ranges: whole };
}

/** The passages from the value read under "servicePassages": the ones that read, once each. */
export function servicePassagesFromStored(value: unknown): ServicePassage[] {
  if (!Array.isArray(value)) return [];
  const entries: ServicePassage[] = [];
  for (const item of value as unknown[]) {
    const stored = item as { id?: unknown } | null;
    const entry = typeof stored === "object" && stored !== null && stored.id !== undefined ? servicePassageFromStored(item) : undefined;
    if (entry && !entries.some((kept) => kept.id === entry.id)) entries.push(entry);
  }
  return entries;
}

/**
 * The passages kept after a change of the order: `entries` (an added passage first) and those
 * of `kept` that the order still holds, or the order "Desfazer" would bring back.
 */
export function keptPassages(kept: readonly ServicePassage[], entries: readonly ServicePassage[], holds: (id: number) => boolean): ServicePassage[] {
  const arriving = new Set(entries.map((entry) => entry.id));
  return [...entries, ...kept.filter((entry) => !arriving.has(entry.id) && holds(entry.id))];
}
