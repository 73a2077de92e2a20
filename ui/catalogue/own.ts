// The church's own hymns as the host hands them over, and the hymn records derived from them. The
// host keeps the files; the page only ever sees these values and names a file by its handle.

import { EMPTY_CATEGORY, type HymnRecord, type SequenceStep } from "./records";

export type PartKind = "verse" | "chorus" | "bridge" | "pre-chorus" | "ending";

export interface OwnHymnPart {
  readonly kind: PartKind;
  /** The file's name for the part ("v1", "c", "b" …); "" on a part the host has not named yet. */
  readonly name: string;
  readonly lines: readonly string[];
}

/** One own hymn, as it is written and read. */
export interface OwnHymn {
  readonly identity: string;
  readonly title: string;
  readonly otherTitles: readonly string[];
  /** Digits or a short code such as "S12"; "" for none. */
  readonly code: string;
  readonly reference: string;
  readonly parts: readonly OwnHymnPart[];
  /** The order of the parts as the user wrote it ("V1 C V2 C"); "" for none. */
  readonly order: string;
  readonly authors: readonly string[];
  readonly copyright: string;
  readonly ccli: string;
}

/** One file of the host's folder. */
export interface OwnHymnEntry {
  readonly handle: number;
  /** The store number: the same on every computer, from 1,000,000 up. */
  readonly id: number;
  /** The file's name, for display only. */
  readonly file: string;
  /** When the file was last written, in ms since 1970. */
  readonly modified: number;
  /** Whether another file carries the same identity. */
  readonly duplicate: boolean;
  readonly hymn: OwnHymn;
}

export interface TrashEntry {
  readonly trash: number;
  readonly title: string;
  readonly file: string;
  readonly deleted: number;
}

export interface UnreadableFile {
  readonly file: string;
  readonly reason: string;
}

/** Everything the host holds: the folder, the trash, and the files it could not read. */
export interface OwnHymnList {
  readonly hymns: readonly OwnHymnEntry[];
  readonly trash: readonly TrashEntry[];
  readonly unreadable: readonly UnreadableFile[];
}

export const EMPTY_OWN_LIST: OwnHymnList = Object.freeze({ hymns: [], trash: [], unreadable: [] });

/** The short label of a part kind, as the order field and the editor write it. */
export const PART_LETTER: Readonly<Record<PartKind, string>> = {
  verse: "V",
  chorus: "C",
  bridge: "B",
  "pre-chorus": "P",
  ending: "E",
};

/**
 * The names the host will give `parts` where a part has none: kind letter plus its place among the
 * parts of its kind ("v1", "v2", "c", "c2"). A verse always carries its number; the other kinds only
 * from the second on, as the files write them.
 */
export function partNames(parts: readonly Pick<OwnHymnPart, "kind" | "name">[]): string[] {
  const seen = new Map<PartKind, number>();
  return parts.map((part) => {
    const count = (seen.get(part.kind) ?? 0) + 1;
    seen.set(part.kind, count);
    if (part.name !== "") return part.name;
    const letter = PART_LETTER[part.kind].toLowerCase();
    return part.kind === "verse" || count > 1 ? `${letter}${count}` : letter;
  });
}

/**
 * The slides an order names, or undefined where the order is empty or names no part. A token is
 * matched to a part's name without regard to case, and "C" also finds "c1" (and "C1" finds "c"), so
 * that either way of writing the first of a kind works. Unknown tokens are passed over.
 */
function orderedSequence(hymn: OwnHymn): SequenceStep[] | undefined {
  const tokens = hymn.order.split(/[\s,]+/).filter((token) => token !== "");
  if (tokens.length === 0) return undefined;
  const names = partNames(hymn.parts);
  const byName = new Map<string, number>();
  names.forEach((name, index) => {
    const key = name.toLowerCase();
    if (!byName.has(key)) byName.set(key, index);
    const bare = /^([a-z-]+)1$/.exec(key);
    if (bare && !byName.has(bare[1]!)) byName.set(bare[1]!, index);
    if (/^[a-z-]+$/.test(key) && !byName.has(`${key}1`)) byName.set(`${key}1`, index);
  });
  const steps: SequenceStep[] = [];
  let verse = 0;
  for (const token of tokens) {
    const index = byName.get(token.toLowerCase());
    if (index === undefined) continue;
    const part = hymn.parts[index]!;
    if (part.kind === "chorus") steps.push({ type: "chorus", number: Math.max(verse, 1), lines: part.lines });
    else steps.push({ type: "verse", number: ++verse, lines: part.lines });
  }
  return steps.length === 0 ? undefined : steps;
}

/**
 * The hymn record of one own hymn. Its number chip shows the code; the first chorus is the chorus
 * and every other part counts as a verse, in its place, so that a hymn without an order follows
 * the collection's rule (the chorus after each verse). With an order, the slides follow the order.
 */
export function deriveOwnHymn(entry: OwnHymnEntry): HymnRecord {
  const { hymn } = entry;
  const chorusPart = hymn.parts.find((part) => part.kind === "chorus");
  const verses = Object.freeze(
    hymn.parts.filter((part) => part.kind !== "chorus").map((part) => Object.freeze(part.lines.filter((line) => line !== ""))),
  );
  const chorus = Object.freeze(chorusPart ? chorusPart.lines.filter((line) => line !== "") : []);
  const lyrics = hymn.parts.flatMap((part) => part.lines);
  const sequence = orderedSequence(hymn);
  return Object.freeze({
    id: entry.id,
    number: hymn.code,
    title: hymn.title,
    category: hymn.reference === "" ? EMPTY_CATEGORY : hymn.reference,
    verses,
    chorus,
    lyrics: Object.freeze(lyrics),
    otherTitles: Object.freeze([...hymn.otherTitles]),
    ...(sequence ? { sequence: Object.freeze(sequence) } : {}),
    own: entry,
  });
}

/** 0 for a number, 1 for another code, 2 for none: the three groups of the own hymns' order. */
function codeGroup(code: string): number {
  if (code === "") return 2;
  return /^\d+$/.test(code) ? 0 : 1;
}

const collator = new Intl.Collator("pt", { numeric: true, sensitivity: "base" });

/**
 * Orders own hymn records: numbers in numeric order, then codes ("S2" before "S12"), then the
 * hymns without one by title. Ties keep the host's order.
 */
export function compareOwnHymns(a: HymnRecord, b: HymnRecord): number {
  const group = codeGroup(a.number) - codeGroup(b.number);
  if (group !== 0) return group;
  if (codeGroup(a.number) === 0) {
    const byNumber = Number(a.number) - Number(b.number);
    if (byNumber !== 0) return byNumber;
  } else if (codeGroup(a.number) === 1) {
    const byCode = collator.compare(a.number, b.number);
    if (byCode !== 0) return byCode;
  }
  return collator.compare(a.title, b.title);
}

/**
 * The records of the host's own hymns, in their list order (as {@link compareOwnHymns} has it), as
 * a frozen list. Each record's group and number are worked out once, not at each of the some
 * 10,000 comparisons that ordering a thousand hymns takes.
 */
export function deriveOwnHymns(entries: readonly OwnHymnEntry[]): readonly HymnRecord[] {
  const keyed = entries.map((entry) => {
    const record = deriveOwnHymn(entry);
    return { record, group: codeGroup(record.number), value: Number(record.number) };
  });
  keyed.sort((a, b) => {
    if (a.group !== b.group) return a.group - b.group;
    const byCode = a.group === 0 ? a.value - b.value : a.group === 1 ? collator.compare(a.record.number, b.record.number) : 0;
    return byCode !== 0 ? byCode : collator.compare(a.record.title, b.record.title);
  });
  return Object.freeze(keyed.map((item) => item.record));
}

/** The words a stanza may start with to mark it as the chorus (compared without case). */
const CHORUS_MARKS = ["coro", "refrão", "chorus", "wuyelelo"];

/**
 * Splits a whole pasted song into parts: a stanza is a run of non-blank lines between blank lines.
 * A stanza whose first line starts with "Coro", "Refrão", "Chorus" or "Wuyelelo" is a chorus; when
 * that first line is only the mark (with a colon, say), it is dropped, and otherwise what follows
 * the mark stays as the chorus's first line. Lines are trimmed at their ends.
 */
export function splitPastedSong(text: string): { kind: "verse" | "chorus"; lines: string[] }[] {
  const stanzas: string[][] = [];
  let current: string[] = [];
  for (const raw of text.split(/\r\n|\r|\n/)) {
    const line = raw.trim();
    if (line === "") {
      if (current.length > 0) stanzas.push(current);
      current = [];
    } else current.push(line);
  }
  if (current.length > 0) stanzas.push(current);
  return stanzas.map((lines) => {
    const first = lines[0]!.toLocaleLowerCase("pt");
    const mark = CHORUS_MARKS.find((word) => first.startsWith(word) && !/\p{L}/u.test(first.charAt(word.length)));
    if (mark === undefined) return { kind: "verse", lines };
    const rest = lines[0]!.slice(mark.length).replace(/^[\s:.\-–—]+/, "");
    return { kind: "chorus", lines: rest === "" ? lines.slice(1) : [rest, ...lines.slice(1)] };
  });
}
