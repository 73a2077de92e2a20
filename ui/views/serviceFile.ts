// The service order as a file ("Guardar culto…", "Abrir culto…"): a small JSON document that
// another computer can open. Its form is described in docs/design.md ("The service order as a
// file"). Pure: the host writes and reads the bytes, the shell applies the order.

import type { HymnRecord, OwnHymn } from "../catalogue";
import { ownHymn } from "../host/bridge";

export const SERVICE_FILE_FORMAT = "orvanel-culto";
export const SERVICE_FILE_VERSION = 1;
/** A collection hymn's identity in the file: the collection's number after this prefix. */
export const COLLECTION_IDENTITY = "colecao:";
/** An order of more hymns than this is no service order. */
export const MAX_SERVICE_HYMNS = 200;

export interface ServiceFileEntry {
  readonly identity: string;
  readonly number: string;
  readonly title: string;
  /** An own hymn's whole words, so that a computer without it can show it. */
  readonly words?: OwnHymn;
}

/** The file's text for the order's hymns, in their order. */
export function serviceFileText(hymns: readonly HymnRecord[]): string {
  const entries = hymns.map((hymn): ServiceFileEntry => {
    if (hymn.own) return { identity: hymn.own.hymn.identity, number: hymn.own.hymn.code, title: hymn.title, words: hymn.own.hymn };
    return { identity: `${COLLECTION_IDENTITY}${hymn.id}`, number: String(hymn.id), title: hymn.title };
  });
  return `${JSON.stringify({ format: SERVICE_FILE_FORMAT, version: SERVICE_FILE_VERSION, hymns: entries }, null, 1)}\n`;
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;

/** Reads a file's text, or says in Portuguese why it is no service order. */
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
    if (e.identity.startsWith(COLLECTION_IDENTITY)) {
      if (!/^[1-9][0-9]{0,8}$/.test(e.identity.slice(COLLECTION_IDENTITY.length))) return { refused: "um dos hinos está mal escrito" };
      entries.push({ identity: e.identity, number: e.number, title: e.title });
      continue;
    }
    const words = ownHymn(e.words);
    if (!UUID.test(e.identity) || !words || words.identity !== e.identity) return { refused: "um dos hinos está mal escrito" };
    entries.push({ identity: e.identity, number: e.number, title: e.title, words });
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
  /** Own hymns this computer lacks, offered for import. */
  readonly missing: OwnHymn[];
  /** Collection hymns whose number this collection does not have: left out, named. */
  readonly unknown: string[];
}

export function openedService(entries: readonly ServiceFileEntry[], records: readonly HymnRecord[]): OpenedService {
  const ids = new Set(records.map((record) => record.id));
  const order: number[] = [];
  const missing: OwnHymn[] = [];
  const unknown: string[] = [];
  for (const entry of entries) {
    if (entry.words) {
      const id = storeNumber(entry.identity);
      if (!order.includes(id)) order.push(id);
      if (!ids.has(id) && !missing.some((hymn) => hymn.identity === entry.identity)) missing.push(entry.words);
      continue;
    }
    const id = Number(entry.identity.slice(COLLECTION_IDENTITY.length));
    const record = records.find((hymn) => !hymn.own && hymn.id === id);
    if (record) {
      if (!order.includes(id)) order.push(id);
    } else unknown.push(`${entry.number} ${entry.title}`.trim());
  }
  return { order, missing, unknown };
}
