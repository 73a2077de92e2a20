// The service order as a file ("Guardar culto…", "Abrir culto…"): a small JSON document that
// another computer can open. Its form is described in docs/design.md ("The service order as a
// file"). Pure: the host writes and reads the bytes, the shell applies the order.
//
// Every entry of a file keeps its place on the computer that opens it, whatever that computer
// lacks: a hymn it does not have stands in its place, marked, with what the file said of it, and
// a passage of the Bible keeps its verses and its Bible's name whether that Bible is there or not.

import type { HymnRecord, OwnHymn } from "../catalogue";
import { LIMITS, ownHymn } from "../host/bridge";
import { servicePassageFromStored, type ServicePassage } from "../state";
import { ABSENT_REASON, COLLECTION_IDENTITY, characters, isOneLine, refused, wordsProblem, type AbsentEntry } from "./absentEntries";

export const SERVICE_FILE_FORMAT = "orvanel-culto";
export const SERVICE_FILE_VERSION = 1;
/**
 * The version of a file that holds a passage. One of hymns alone stays a version 1 file, which a
 * build that knows no passages opens as it always did; that build refuses a version 2 file whole,
 * saying it is of a later version, rather than opening the order with its readings gone.
 */
export const SERVICE_FILE_PASSAGES_VERSION = 2;
/** An order of more hymns than this is no service order. */
export const MAX_SERVICE_HYMNS = 200;

/** An entry of the file: a hymn, or a passage of the Bible. */
export type ServiceFileEntry = HymnFileEntry | PassageFileEntry;

/** A passage of the file: its verses, its reference as written, and its Bible by name and abbreviation. */
export interface PassageFileEntry {
  readonly passage: ServicePassage;
  readonly identity?: undefined;
}

export interface HymnFileEntry {
  readonly passage?: undefined;
  readonly identity: string;
  readonly number: string;
  readonly title: string;
  /** An own hymn's whole words, so that a computer without it can show it. */
  readonly words?: OwnHymn;
  /** Why the entry's own hymn can never be imported from this file (then it carries no words). */
  readonly problem?: string;
}

/** A file's text as the list shows it: on one line, at most a field's length. */
function shownText(text: string): string {
  // eslint-disable-next-line no-control-regex -- the control characters are what it replaces
  const line = text.replace(/[\u0000-\u001f\u007f\ufffe\uffff]+/gu, " ");
  const points = [...line];
  return points.length > LIMITS.hymnFieldChars ? `${points.slice(0, LIMITS.hymnFieldChars - 1).join("")}…` : line;
}

/** The file's entry for a hymn here. */
export function recordEntry(hymn: HymnRecord): HymnFileEntry {
  if (hymn.own) return { identity: hymn.own.hymn.identity, number: hymn.own.hymn.code, title: hymn.title, words: hymn.own.hymn };
  return { identity: `${COLLECTION_IDENTITY}${hymn.id}`, number: String(hymn.id), title: hymn.title };
}

/** The file's entry for one this computer lacks: whole as it came, with its words if they were good. */
export function absentFileEntry(entry: AbsentEntry): HymnFileEntry {
  const { identity, number, title, words } = entry;
  return words ? { identity, number, title, words } : { identity, number, title };
}

/** The file's text for the order's entries, in their order. */
export function serviceFileText(entries: readonly ServiceFileEntry[]): string {
  const hymns = entries.map((entry) => {
    if (entry.passage) {
      const { reference, bible, ranges } = entry.passage;
      return { passage: { reference, bible: { name: bible.name, abbreviation: bible.abbreviation }, ranges } };
    }
    const { identity, number, title, words } = entry;
    return words ? { identity, number, title, words } : { identity, number, title };
  });
  const version = entries.some((entry) => entry.passage) ? SERVICE_FILE_PASSAGES_VERSION : SERVICE_FILE_VERSION;
  return `${JSON.stringify({ format: SERVICE_FILE_FORMAT, version, hymns }, null, 1)}\n`;
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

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
  if (file.version !== SERVICE_FILE_VERSION && file.version !== SERVICE_FILE_PASSAGES_VERSION) return { refused: "é de uma versão do Orvanel que esta não lê" };
  if (!Array.isArray(file.hymns)) return { refused: "não tem a lista dos hinos" };
  if (file.hymns.length > MAX_SERVICE_HYMNS) return { refused: `tem mais de ${MAX_SERVICE_HYMNS} hinos` };
  const entries: ServiceFileEntry[] = [];
  for (const item of file.hymns) {
    const e = item as { identity?: unknown; number?: unknown; title?: unknown; words?: unknown; passage?: unknown } | null;
    if (typeof e === "object" && e !== null && e.passage !== undefined && e.identity === undefined) {
      // Its verses name it here; its texts are shown on one line, as a hymn's are.
      const passage = servicePassageFromStored(e.passage);
      if (!passage) return { refused: "uma das passagens está mal escrita" };
      const bible = { name: shownText(passage.bible.name), abbreviation: shownText(passage.bible.abbreviation) };
      entries.push({ passage: { ...passage, reference: shownText(passage.reference), bible } });
      continue;
    }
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
  /** The passages, each in its place by its id, read here from its Bible when that is installed. */
  readonly passages: ServicePassage[];
}

export function openedService(entries: readonly ServiceFileEntry[], records: readonly HymnRecord[]): OpenedService {
  const order: number[] = [];
  const absent: AbsentEntry[] = [];
  const missing: OwnHymn[] = [];
  const unknown: string[] = [];
  const passages: ServicePassage[] = [];
  for (const entry of entries) {
    if (entry.passage) {
      if (order.includes(entry.passage.id)) continue;
      order.push(entry.passage.id);
      passages.push(entry.passage);
      continue;
    }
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
  return { order, absent, missing, unknown, passages };
}
