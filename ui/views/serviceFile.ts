// The service order as a file ("Guardar culto…", "Abrir culto…"): a small JSON document that
// another computer can open. Its form is described in docs/design.md ("The service order as a
// file"). Pure: the host writes and reads the bytes, the shell applies the order.
//
// Every entry of a file keeps its place on the computer that opens it, whatever that computer
// lacks: a hymn it does not have stands in its place, marked, with what the file said of it.

import type { HymnRecord, OwnHymn } from "../catalogue";
import { LIMITS, REFUSAL_TEXT, ownHymn } from "../host/bridge";
import { MAX_STORED_LENGTH, type StoredAbsent } from "../state";

export const SERVICE_FILE_FORMAT = "orvanel-culto";
export const SERVICE_FILE_VERSION = 1;
/** A collection hymn's identity in the file: the collection's number after this prefix. */
export const COLLECTION_IDENTITY = "colecao:";
/** An order of more hymns than this is no service order. */
export const MAX_SERVICE_HYMNS = 200;

/** Why an entry of an opened file cannot be imported, or is not here. */
export const ABSENT_REASON = {
  /** The own hymn's words, which the row offers to import. */
  missing: "Não está neste computador",
  collection: "Não está nesta colecção",
  noWords: "O ficheiro não traz as palavras deste hino",
  badWords: "As palavras deste hino estão mal escritas no ficheiro",
  tooLarge: "As palavras deste hino são grandes demais para as guardar aqui",
} as const;

export interface ServiceFileEntry {
  readonly identity: string;
  readonly number: string;
  readonly title: string;
  /** An own hymn's whole words, so that a computer without it can show it. */
  readonly words?: OwnHymn;
  /** Why the entry's own hymn can never be imported from this file (then it carries no words). */
  readonly problem?: string;
}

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

const characters = (text: string) => [...text].length;

/** What the host says when it refuses a hymn for `code`, as the editor and the import say it. */
const refused = (code: "too-long" | "text" | "title" | "parts" | "ccli"): string => REFUSAL_TEXT[code] ?? code;

// One line of text an OpenLyrics file can hold: no control character but a tab, no line break,
// none of the two noncharacters XML refuses.
// eslint-disable-next-line no-control-regex -- the control characters are what it finds
const NOT_ONE_LINE = /[\u0000-\u0008\u000a-\u001f\u007f\ufffe\uffff]/u;
const isOneLine = (text: string) => !NOT_ONE_LINE.test(text);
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

/** A file's text as the list shows it: on one line, at most a field's length. */
function shownText(text: string): string {
  // eslint-disable-next-line no-control-regex -- the control characters are what it replaces
  const line = text.replace(/[\u0000-\u001f\u007f\ufffe\uffff]+/gu, " ");
  const points = [...line];
  return points.length > LIMITS.hymnFieldChars ? `${points.slice(0, LIMITS.hymnFieldChars - 1).join("")}…` : line;
}

/** The file's entry for a hymn here. */
export function recordEntry(hymn: HymnRecord): ServiceFileEntry {
  if (hymn.own) return { identity: hymn.own.hymn.identity, number: hymn.own.hymn.code, title: hymn.title, words: hymn.own.hymn };
  return { identity: `${COLLECTION_IDENTITY}${hymn.id}`, number: String(hymn.id), title: hymn.title };
}

/** The file's entry for one this computer lacks: whole as it came, with its words if they were good. */
export function absentFileEntry(entry: AbsentEntry): ServiceFileEntry {
  const { identity, number, title, words } = entry;
  return words ? { identity, number, title, words } : { identity, number, title };
}

/** The file's text for the order's entries, in their order. */
export function serviceFileText(entries: readonly ServiceFileEntry[]): string {
  const hymns = entries.map(({ identity, number, title, words }) => (words ? { identity, number, title, words } : { identity, number, title }));
  return `${JSON.stringify({ format: SERVICE_FILE_FORMAT, version: SERVICE_FILE_VERSION, hymns }, null, 1)}\n`;
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/** Why an entry's words cannot be taken in, or undefined when they can. */
function wordsProblem(identity: string, value: unknown): string | undefined {
  if (value === undefined) return ABSENT_REASON.noWords;
  const words = ownHymn(value);
  if (!words || words.identity !== identity) return ABSENT_REASON.badWords;
  return ownHymnProblem(words);
}

/**
 * Reads a file's text, or says in Portuguese why it is no service order. A file that is not one
 * (not JSON, another format or version, an entry that names no hymn) is refused whole; an entry
 * that names a hymn but carries what no hymn may (words over the limits, a title of a page, a
 * line break in it) keeps its place, marked with the reason, and without those words.
 */
export function readServiceFile(text: string): { entries: ServiceFileEntry[] } | { refused: string } {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { refused: "não é um ficheiro de culto (não é JSON)" };
  }
  const file = value as { format?: unknown; version?: unknown; hymns?: unknown } | null;
  if (typeof file !== "object" || file === null || file.format !== SERVICE_FILE_FORMAT) return { refused: "não é um ficheiro de culto" };
  if (file.version !== SERVICE_FILE_VERSION) return { refused: "é de uma versão do Orvanel que esta não lê" };
  if (!Array.isArray(file.hymns)) return { refused: "não tem a lista dos hinos" };
  if (file.hymns.length > MAX_SERVICE_HYMNS) return { refused: `tem mais de ${MAX_SERVICE_HYMNS} hinos` };
  const entries: ServiceFileEntry[] = [];
  for (const item of file.hymns) {
    const e = item as { identity?: unknown; number?: unknown; title?: unknown; words?: unknown } | null;
    if (typeof e !== "object" || e === null || typeof e.identity !== "string" || typeof e.number !== "string" || typeof e.title !== "string") {
      return { refused: "um dos hinos está mal escrito" };
    }
    const collection = e.identity.startsWith(COLLECTION_IDENTITY);
    if (collection ? !/^[1-9][0-9]{0,8}$/.test(e.identity.slice(COLLECTION_IDENTITY.length)) : !UUID.test(e.identity)) {
      return { refused: "um dos hinos está mal escrito" };
    }
    const named = { identity: e.identity, number: shownText(e.number), title: shownText(e.title) };
    if (collection) {
      entries.push(named);
      continue;
    }
    const fields = [e.number, e.title];
    const problem = fields.some((field) => characters(field) > LIMITS.hymnFieldChars)
      ? refused("too-long")
      : !fields.every(isOneLine)
        ? refused("text")
        : wordsProblem(e.identity, e.words);
    entries.push(problem === undefined ? { ...named, words: ownHymn(e.words)! } : { ...named, problem });
  }
  return { entries };
}

/**
 * The store number of an own hymn's identity, as the host derives it: FNV-1a (64 bits) of the
 * identity in lower case, mapped into [1,000,000, 2^53). An order can name a hymn this computer
 * does not have yet; importing it later finds it in place.
 */
export function storeNumber(identity: string): number {
  let hash = 0xcbf29ce484222325n;
  for (const byte of new TextEncoder().encode(identity.toLowerCase())) {
    hash = ((hash ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
  }
  return 1_000_000 + Number(hash % (2n ** 53n - 1_000_000n));
}

/** What an opened file comes to on this computer. */
export interface OpenedService {
  /** The new order: collection hymns by their number, own hymns by their identity's number. */
  readonly order: number[];
  /** The entries this computer lacks, in the order's sequence: each stands in its place. */
  readonly absent: AbsentEntry[];
  /** Own hymns this computer lacks whose words are good, offered for import. */
  readonly missing: OwnHymn[];
  /** Collection hymns whose number this collection does not have, named. */
  readonly unknown: string[];
}

export function openedService(entries: readonly ServiceFileEntry[], records: readonly HymnRecord[]): OpenedService {
  const order: number[] = [];
  const absent: AbsentEntry[] = [];
  const missing: OwnHymn[] = [];
  const unknown: string[] = [];
  for (const entry of entries) {
    const own = !entry.identity.startsWith(COLLECTION_IDENTITY);
    const id = own ? storeNumber(entry.identity) : Number(entry.identity.slice(COLLECTION_IDENTITY.length));
    if (order.includes(id)) continue;
    order.push(id);
    const here = records.some((hymn) => hymn.id === id && (own ? hymn.own !== undefined : hymn.own === undefined));
    if (here) continue;
    const { identity, number, title, words, problem } = entry;
    if (!own) {
      absent.push({ id, identity, number, title, reason: ABSENT_REASON.collection });
      unknown.push(`${number} ${title}`.trim());
    } else if (words) {
      absent.push({ id, identity, number, title, words });
      missing.push(words);
    } else {
      absent.push({ id, identity, number, title, reason: problem ?? ABSENT_REASON.noWords });
    }
  }
  return { order, absent, missing, unknown };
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
