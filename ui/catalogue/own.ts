// The church's own hymns as the host hands them over, and the rules of their parts. The host
// keeps the files; the page only ever sees these values and names a file by its handle. A hymn
// record carries the entry it was made from (records.ts imports it from here), so the records of
// these hymns are made in ownRecords.ts, not here: nothing in this module imports the records.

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
  /** What a change names the file by. */
  readonly handle: number;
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

/**
 * What changed in the host's folder, by handle: what each listed handle's file is now (a hymn, a
 * file of the trash, a file that cannot be read), and the handles gone.
 */
export interface OwnHymnChanges {
  readonly hymns: readonly OwnHymnEntry[];
  readonly trash: readonly TrashEntry[];
  readonly unreadable: readonly UnreadableFile[];
  readonly removed: readonly number[];
}

/**
 * The list with `changes` applied: each handle listed takes the place of whatever the list held
 * under it, in whichever of the three lists, and each handle removed goes. Entries that did not
 * change are the same objects as before, so that what was made of them (a hymn's record) is kept;
 * a changed hymn keeps its place, and a new one comes at the end.
 */
export function applyOwnHymnChanges(list: OwnHymnList, changes: OwnHymnChanges): OwnHymnList {
  const hymns = new Map(changes.hymns.map((entry) => [entry.handle, entry]));
  const trash = new Map(changes.trash.map((entry) => [entry.trash, entry]));
  const unreadable = new Map(changes.unreadable.map((entry) => [entry.handle, entry]));
  const touched = new Set([...hymns.keys(), ...trash.keys(), ...unreadable.keys(), ...changes.removed]);
  const merge = <T>(current: readonly T[], handleOf: (item: T) => number, next: Map<number, T>): readonly T[] => {
    if (!current.some((item) => touched.has(handleOf(item))) && next.size === 0) return current;
    const kept: T[] = [];
    for (const item of current) {
      const handle = handleOf(item);
      if (!touched.has(handle)) kept.push(item);
      else if (next.has(handle)) {
        kept.push(next.get(handle)!);
        next.delete(handle);
      }
    }
    return [...kept, ...next.values()];
  };
  return {
    hymns: merge(list.hymns, (entry) => entry.handle, hymns),
    trash: merge(list.trash, (entry) => entry.trash, trash),
    unreadable: merge(list.unreadable, (entry) => entry.handle, unreadable),
  };
}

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
