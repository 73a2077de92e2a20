// The church's own hymns as the page asks the host for them: the host keeps them as files in the
// data folder, and the page sees only these values, naming a file by its handle. Without a host
// there are none, and nothing can be kept.
import { EMPTY_OWN_LIST, applyOwnHymnChanges, type OwnHymn, type OwnHymnChanges, type OwnHymnEntry, type OwnHymnList, type OwnHymnPart, type TrashEntry, type UnreadableFile } from "../catalogue/own";
import { ownHymnOfWords } from "../catalogue/packedParts";
import { ask, hasHost, isCount, isString, isStrings, listenToHost } from "./channel";

// The own hymns' values are the catalogue's, which derives hymn records from them.
export type {
  OwnHymn,
  OwnHymnChanges,
  OwnHymnEntry,
  OwnHymnList,
  OwnHymnPart,
  PartKind as OwnHymnPartKind,
  TrashEntry,
  UnreadableFile,
} from "../catalogue/own";

const PART_KINDS: readonly string[] = ["verse", "chorus", "bridge", "pre-chorus", "ending"];

function isPart(value: unknown): value is OwnHymnPart {
  const p = value as Partial<OwnHymnPart> | null;
  return typeof p === "object" && p !== null && PART_KINDS.includes(p.kind as string) && isString(p.name) && isStrings(p.lines);
}

/** Reads an own hymn as a page writes it (a service order's file), or null when it is not one. */
export function ownHymn(value: unknown): OwnHymn | null {
  const h = value as Partial<Record<keyof OwnHymn, unknown>> | null;
  if (typeof h !== "object" || h === null) return null;
  const { identity, title, otherTitles, code, reference, parts, order, authors, copyright, ccli } = h;
  if (![identity, title, code, reference, order, copyright, ccli].every(isString)) return null;
  if (!isStrings(otherTitles) || !isStrings(authors) || !Array.isArray(parts) || !parts.every(isPart)) return null;
  return {
    identity: identity as string,
    title: title as string,
    otherTitles,
    code: code as string,
    reference: reference as string,
    parts: parts.map((part) => ({ kind: part.kind, name: part.name, lines: part.lines })),
    order: order as string,
    authors,
    copyright: copyright as string,
    ccli: ccli as string,
  };
}

/**
 * Reads an own hymn as the host lists it, its parts packed in one text (`words`), or null when it
 * is not one. The words stay packed until a view reads the parts.
 */
export function listedHymn(value: unknown): OwnHymn | null {
  const h = value as Partial<Record<keyof OwnHymn | "words", unknown>> | null;
  if (typeof h !== "object" || h === null) return null;
  const { identity, title, otherTitles, code, reference, words, order, authors, copyright, ccli } = h;
  if (![identity, title, code, reference, words, order, copyright, ccli].every(isString)) return null;
  if (!isStrings(otherTitles) || !isStrings(authors)) return null;
  return ownHymnOfWords(
    {
      identity: identity as string,
      title: title as string,
      otherTitles,
      code: code as string,
      reference: reference as string,
      order: order as string,
      authors,
      copyright: copyright as string,
      ccli: ccli as string,
    },
    words as string,
  );
}

const items = (list: unknown): unknown[] => (Array.isArray(list) ? list : []);

function entries(list: unknown): OwnHymnEntry[] {
  return items(list).flatMap((item): OwnHymnEntry[] => {
    const e = item as Partial<Record<keyof OwnHymnEntry, unknown>> | null;
    const hymn = listedHymn(e?.hymn);
    if (!e || !hymn || !isCount(e.handle) || !isCount(e.id) || !isString(e.file) || !isCount(e.modified) || typeof e.duplicate !== "boolean") {
      return [];
    }
    return [{ handle: e.handle, id: e.id, file: e.file, modified: e.modified, duplicate: e.duplicate, hymn }];
  });
}

function trashEntries(list: unknown): TrashEntry[] {
  return items(list).flatMap((item): TrashEntry[] => {
    const t = item as Partial<Record<keyof TrashEntry, unknown>> | null;
    if (!t || !isCount(t.trash) || !isString(t.title) || !isString(t.file) || !isCount(t.deleted)) return [];
    return [{ trash: t.trash, title: t.title, file: t.file, deleted: t.deleted }];
  });
}

function unreadableFiles(list: unknown): UnreadableFile[] {
  return items(list).flatMap((item): UnreadableFile[] => {
    const u = item as Partial<Record<keyof UnreadableFile, unknown>> | null;
    return u && isCount(u.handle) && isString(u.file) && isString(u.reason) ? [{ handle: u.handle, file: u.file, reason: u.reason }] : [];
  });
}

/** A version of the host's index: a whole number from 0 up. */
const isVersion = (value: unknown): value is number => isCount(value) && Number.isInteger(value) && value >= 0;

/** Reads the host's list of own hymns; entries that are not well formed are left out, and anything else gives an empty list. */
export function ownHymnList(value: unknown): OwnHymnList {
  const v = value as { hymns?: unknown; trash?: unknown; unreadable?: unknown } | null;
  return { hymns: entries(v?.hymns), trash: trashEntries(v?.trash), unreadable: unreadableFiles(v?.unreadable) };
}

/** The host's whole list and the version of its index it is, which its later changes build on. */
export interface OwnHymnListing {
  readonly version: number;
  readonly list: OwnHymnList;
}

/** Reads the host's whole list with its version (0 when it gives none). */
export function ownHymnListing(value: unknown): OwnHymnListing {
  const version = (value as { version?: unknown } | null)?.version;
  return { version: isVersion(version) ? version : 0, list: ownHymnList(value) };
}

/** The host's news of what changed in its folder, and the version it brings the page to. */
export interface OwnHymnNews extends OwnHymnChanges {
  readonly version: number;
}

/**
 * Reads the host's news of a change ("own-hymns-changed"): entries that are not well formed are
 * left out; without a version there is no telling what it follows, and it is no news (null).
 */
export function ownHymnChanges(value: unknown): OwnHymnNews | null {
  const v = value as { version?: unknown; hymns?: unknown; trash?: unknown; unreadable?: unknown; removed?: unknown } | null;
  if (!isVersion(v?.version) || v.version < 1) return null;
  return {
    version: v.version,
    hymns: entries(v.hymns),
    trash: trashEntries(v.trash),
    unreadable: unreadableFiles(v.unreadable),
    removed: items(v.removed).filter((handle): handle is number => isCount(handle) && Number.isInteger(handle) && handle >= 1),
  };
}

const NO_OWN_HYMNS: OwnHymnListing = { version: 0, list: EMPTY_OWN_LIST };

/**
 * The own hymns, the trash and the files that cannot be read, with the version of the host's index
 * they are; without a host, none. The host answers with the list's JSON text, not its value:
 * WebKit copies a text across to the page whole, where a value of a thousand hymns is copied piece
 * by piece, at a tenth of a second's cost.
 */
export async function listOwnHymns(): Promise<OwnHymnListing> {
  if (!hasHost()) return NO_OWN_HYMNS;
  return ownHymnListing(await ask({ type: "own-hymns" }));
}

/**
 * The store numbers of the host's own hymns, one per file (a copy of the same identity too), in
 * the folder's order; without a host, none. A small reply, which the first frame counts and sizes
 * its list by while the whole list, a hundred times longer, waits until the window has painted.
 */
export async function listOwnHymnIds(): Promise<number[]> {
  if (!hasHost()) return [];
  const value = await ask({ type: "own-hymn-ids" });
  const ids = (value as { ids?: unknown } | null | undefined)?.ids;
  return Array.isArray(ids) ? ids.filter(isCount) : [];
}

/**
 * Runs `then` once the frame being drawn now is on the screen: when the frame after it starts. The
 * host makes the 1.2 MB reply of a thousand hymns on the thread that also puts the window's frames
 * on the screen, so a reply asked for as soon as the page has drawn its frame held that frame back
 * by as long. Without frames (no document), at once.
 */
function afterFrameShown(then: () => void): void {
  if (typeof requestAnimationFrame !== "function") {
    then();
    return;
  }
  requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(then)));
}

/**
 * The page's copy of the host's list: the whole list once, then each change applied to it in
 * the order of their versions. Changes that come before the list (or before the answer to a
 * second ask) wait for it and apply on top when newer; a change that skips a version (news lost)
 * makes the page ask for the whole list again rather than hold a list the host does not.
 */
export class OwnHymnCopy {
  private listing: OwnHymnListing | undefined;
  private early: OwnHymnNews[] = [];

  /** The list as the page has it now; undefined until the whole list has come. */
  get list(): OwnHymnList | undefined {
    return this.listing?.list;
  }

  get version(): number | undefined {
    return this.listing?.version;
  }

  /** Takes the whole list; whether the list changed. */
  whole(listing: OwnHymnListing): boolean {
    if (this.listing && this.listing.version >= listing.version) return false;
    let next = listing;
    for (const news of this.early.sort((a, b) => a.version - b.version)) {
      if (news.version === next.version + 1) next = { version: news.version, list: applyOwnHymnChanges(next.list, news) };
    }
    this.early = this.early.filter((news) => news.version > next.version);
    this.listing = next;
    return true;
  }

  /**
   * Takes a change. "applied" when the list changed, "early" when it waits for a list, "stale"
   * when the list holds it already, "lost" when news between the two is missing.
   */
  change(news: OwnHymnNews): "applied" | "early" | "stale" | "lost" {
    const current = this.listing;
    if (!current) {
      this.early.push(news);
      return "early";
    }
    if (news.version <= current.version) return "stale";
    if (news.version > current.version + 1) {
      this.early.push(news);
      return "lost";
    }
    this.listing = { version: news.version, list: applyOwnHymnChanges(current.list, news) };
    return "applied";
  }
}

/** The own hymns from the page's start on: what the first frame needs of them, then every list. */
export interface OwnHymnFeed {
  /**
   * The store numbers of the host's hymns, or undefined when it has not answered within the bound
   * (or failed to, or was not asked).
   */
  readonly first: Promise<readonly number[] | undefined>;
  /**
   * Calls `listener` at once with the latest list, if one has come, and then with each new one,
   * until the returned function is called. The first call asks the host for the whole list: the
   * only time the page asks for it, unless news goes missing.
   */
  follow(listener: (list: OwnHymnList) => void): () => void;
}

/**
 * Asks the host for the own hymns' numbers at once (with `boundMs`; the audience page, which may
 * not ask for them, gives none) and follows its news from this moment, so that the page's first
 * render can already count them and no change announced before its views listen is lost. `first`
 * waits at most `boundMs` for the answer: a host slow to read its folder delays the window by that
 * much at most, and the list then comes later. The whole list is asked for only when a view first
 * follows it, after the first frame: taking 1,000 hymns in (their text across, parsed, checked,
 * made into records) costs a window that many tens of milliseconds more before it could paint.
 * After that the page only takes the host's changes, which name the files that changed.
 */
export function followOwnHymns(boundMs?: number): OwnHymnFeed {
  const copy = new OwnHymnCopy();
  let asked = false;
  let asking = false;
  const listeners = new Set<(list: OwnHymnList) => void>();
  // At once, as the news comes: the host tells of a page's own change before it replies, so that
  // whatever the reply sets off finds the list as the change left it.
  const tell = () => {
    const list = copy.list;
    if (list) for (const listener of listeners) listener(list);
  };
  const askWhole = () => {
    if (asking) return;
    asking = true;
    listOwnHymns().then(
      (listing) => {
        asking = false;
        if (copy.whole(listing)) tell();
      },
      () => {
        asking = false;
      },
    );
  };
  listenToHost((detail) => {
    if ((detail as { type?: unknown } | null)?.type !== "own-hymns-changed") return;
    const news = ownHymnChanges(detail);
    if (!news) return;
    const taken = copy.change(news);
    if (taken === "applied") tell();
    else if (taken === "lost") askWhole();
  });
  const answered = boundMs === undefined ? Promise.resolve(undefined) : listOwnHymnIds().catch(() => undefined);
  const first = boundMs === undefined ? answered : Promise.race([answered, new Promise<undefined>((resolve) => setTimeout(resolve, boundMs))]);
  return {
    first,
    follow(listener) {
      listeners.add(listener);
      if (!asked) {
        asked = true;
        afterFrameShown(askWhole);
      }
      if (copy.list) listener(copy.list);
      return () => listeners.delete(listener);
    },
  };
}

/**
 * Keeps `hymn`: over the file of `handle`, or as a new file when `handle` is null. Resolves to the
 * file's handle and the hymn's store number; rejects with the host's reason when it cannot be kept
 * (and always without a host, which has nowhere to keep it).
 */
export async function saveOwnHymn(handle: number | null, hymn: OwnHymn): Promise<{ handle: number; id: number }> {
  const reply = (await ask({ type: "save-hymn", handle, hymn })) as { handle?: unknown; id?: unknown } | null;
  if (!isCount(reply?.handle) || !isCount(reply?.id)) throw new Error("save-hymn: the host's reply is not a saved hymn");
  return { handle: reply.handle, id: reply.id };
}

/** Moves the hymn's file to the trash ("Apagar"); resolves to its handle there, for "Desfazer". */
export async function deleteOwnHymn(handle: number): Promise<number> {
  const reply = (await ask({ type: "delete-hymn", handle })) as { trash?: unknown } | null;
  if (!isCount(reply?.trash)) throw new Error("delete-hymn: the host's reply is not a trash handle");
  return reply.trash;
}

/** Moves a file of the trash back among the hymns ("Restaurar", "Desfazer"); resolves to its new handle. */
export async function restoreOwnHymn(trash: number): Promise<number> {
  const reply = (await ask({ type: "restore-hymn", trash })) as { handle?: unknown } | null;
  if (!isCount(reply?.handle)) throw new Error("restore-hymn: the host's reply is not a handle");
  return reply.handle;
}

/** "Manter esta": the other files of the same identity go to the trash; resolves to their handles there. */
export async function keepOwnHymn(handle: number): Promise<number[]> {
  const reply = (await ask({ type: "keep-hymn", handle })) as { trash?: unknown } | null;
  const trash = reply?.trash;
  if (!Array.isArray(trash) || !trash.every(isCount)) throw new Error("keep-hymn: the host's reply is not a list of trash handles");
  return trash;
}
