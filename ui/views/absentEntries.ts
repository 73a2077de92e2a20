// The entries of the service order that this computer lacks: what a file said of each, kept in its
// place (and in the store) until the hymn is here, and the checks a file's own hymn passes before
// its words are taken in. Pure. Reading and writing the file itself is ui/views/serviceFile.ts,
// which comes with its first use; these are needed from the start, for the order the store holds.

import type { OwnHymn } from "../catalogue";
import { LIMITS, REFUSAL_TEXT, ownHymn } from "../host/bridge";
import { MAX_STORED_LENGTH, type StoredAbsent } from "../state";

/** A collection hymn's identity in the file: the collection's number after this prefix. */
export const COLLECTION_IDENTITY = "colecao:";

/** Why an entry of an opened file cannot be imported, or is not here. */
export const ABSENT_REASON = {
  /** The own hymn's words, which the row offers to import. */
  missing: "Não está neste computador",
  collection: "Não está nesta colecção",
  noWords: "O ficheiro não traz as palavras deste hino",
  badWords: "As palavras deste hino estão mal escritas no ficheiro",
  tooLarge: "As palavras deste hino são grandes demais para as guardar aqui",
} as const;

/**
 * An entry of the order this computer lacks: its place's id, what the file said of it, the words
 * to import when they are good, or why it cannot be imported.
 */
export interface AbsentEntry {
  readonly id: number;
  readonly identity: string;
  readonly number: string;
  readonly title: string;
  readonly words?: OwnHymn;
  readonly reason?: string;
}

export const characters = (text: string) => [...text].length;

/** What the host says when it refuses a hymn for `code`, as the editor and the import say it. */
export const refused = (code: "too-long" | "text" | "title" | "parts" | "ccli"): string => REFUSAL_TEXT[code] ?? code;

// One line of text an OpenLyrics file can hold: no control character but a tab, no line break,
// none of the two noncharacters XML refuses.
// eslint-disable-next-line no-control-regex -- the control characters are what it finds
const NOT_ONE_LINE = /[\u0000-\u0008\u000a-\u001f\u007f\ufffe\uffff]/u;
export const isOneLine = (text: string) => !NOT_ONE_LINE.test(text);
const isBlank = (text: string) => /^[ \t]*$/.test(text);

/**
 * Why the host would refuse to keep `hymn`, in the words of its refusal, or undefined: a field
 * over the own hymns' limits (the message table's, which the editor and the host keep), a
 * character a hymn cannot hold, a line break in a field of one line, no title, no words. The host
 * checks it again when it saves.
 */
export function ownHymnProblem(hymn: OwnHymn): string | undefined {
  const singles = [hymn.identity, hymn.title, hymn.code, hymn.reference, hymn.order, hymn.copyright, hymn.ccli, ...hymn.otherTitles, ...hymn.authors];
  const lines = hymn.parts.flatMap((part) => part.lines);
  const tooLong =
    singles.some((text) => characters(text) > LIMITS.hymnFieldChars) ||
    hymn.parts.length > LIMITS.hymnParts ||
    hymn.parts.some((part) => part.lines.length > LIMITS.hymnPartLines) ||
    lines.some((line) => characters(line) > LIMITS.hymnLineChars);
  if (tooLong) return refused("too-long");
  if (![...singles, ...lines].every(isOneLine)) return refused("text");
  if (isBlank(hymn.title)) return refused("title");
  if (lines.length === 0) return refused("parts");
  if (hymn.ccli !== "" && !/^[1-9][0-9]{0,11}$/.test(hymn.ccli)) return refused("ccli");
  return undefined;
}

/** Why an entry's words cannot be taken in, or undefined when they can. */
export function wordsProblem(identity: string, value: unknown): string | undefined {
  if (value === undefined) return ABSENT_REASON.noWords;
  const words = ownHymn(value);
  if (!words || words.identity !== identity) return ABSENT_REASON.badWords;
  return ownHymnProblem(words);
}

/**
 * An absent entry as the store held it, checked again as a file's would be: words that are not an
 * own hymn's of that identity, or over the limits, are no words.
 */
export function absentEntry(stored: StoredAbsent): AbsentEntry {
  const { id, identity, number, title } = stored;
  if (identity.startsWith(COLLECTION_IDENTITY)) return { id, identity, number, title, reason: stored.reason ?? ABSENT_REASON.collection };
  if (stored.reason !== undefined) return { id, identity, number, title, reason: stored.reason };
  const problem = wordsProblem(identity, stored.words);
  return problem === undefined ? { id, identity, number, title, words: ownHymn(stored.words)! } : { id, identity, number, title, reason: problem };
}

/**
 * The entries as the store keeps them, within the store's bound on a value's length: past it, an
 * entry keeps its place and what names it, and loses its words, marked so (a file that carries a
 * whole songbook of own hymns; the file itself keeps them).
 */
export function storableAbsent(entries: readonly AbsentEntry[]): StoredAbsent[] {
  let length = 2;
  return entries.map((entry) => {
    const text = JSON.stringify(entry).length + 1;
    if (length + text <= MAX_STORED_LENGTH || !entry.words) {
      length += text;
      return entry;
    }
    const { id, identity, number, title } = entry;
    const kept = { id, identity, number, title, reason: ABSENT_REASON.tooLarge };
    length += JSON.stringify(kept).length + 1;
    return kept;
  });
}
