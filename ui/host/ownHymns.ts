// The church's own hymns as the page asks the host for them: the host keeps them as files in the
// data folder, and the page sees only these values, naming a file by its handle. Without a host
// there are none, and nothing can be kept.
import type { OwnHymn, OwnHymnEntry, OwnHymnList, OwnHymnPart, TrashEntry, UnreadableFile } from "../catalogue/own";
import { ask, hasHost, isCount, isString, isStrings, listenToHost } from "./channel";

// The own hymns' values are the catalogue's, which derives hymn records from them.
export type {
  OwnHymn,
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

/** Reads an own hymn from the host, or null when it is not one. */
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

/** Reads the host's list of own hymns; entries that are not well formed are left out, and anything else gives an empty list. */
export function ownHymnList(value: unknown): OwnHymnList {
  const v = value as { hymns?: unknown; trash?: unknown; unreadable?: unknown } | null;
  const items = (list: unknown): unknown[] => (Array.isArray(list) ? list : []);
  const hymns = items(v?.hymns).flatMap((item): OwnHymnEntry[] => {
    const e = item as Partial<Record<keyof OwnHymnEntry, unknown>> | null;
    const hymn = ownHymn(e?.hymn);
    if (!e || !hymn || !isCount(e.handle) || !isCount(e.id) || !isString(e.file) || !isCount(e.modified) || typeof e.duplicate !== "boolean") {
      return [];
    }
    return [{ handle: e.handle, id: e.id, file: e.file, modified: e.modified, duplicate: e.duplicate, hymn }];
  });
  const trash = items(v?.trash).flatMap((item): TrashEntry[] => {
    const t = item as Partial<Record<keyof TrashEntry, unknown>> | null;
    if (!t || !isCount(t.trash) || !isString(t.title) || !isString(t.file) || !isCount(t.deleted)) return [];
    return [{ trash: t.trash, title: t.title, file: t.file, deleted: t.deleted }];
  });
  const unreadable = items(v?.unreadable).flatMap((item): UnreadableFile[] => {
    const u = item as Partial<Record<keyof UnreadableFile, unknown>> | null;
    return u && isString(u.file) && isString(u.reason) ? [{ file: u.file, reason: u.reason }] : [];
  });
  return { hymns, trash, unreadable };
}

const NO_OWN_HYMNS: OwnHymnList = { hymns: [], trash: [], unreadable: [] };

/**
 * The own hymns, the trash and the files that cannot be read; without a host, none. The host
 * answers with the list's JSON text, not its value: WebKit copies a text across to the page whole,
 * where a value of a thousand hymns is copied piece by piece, at a tenth of a second's cost.
 */
export async function listOwnHymns(): Promise<OwnHymnList> {
  if (!hasHost()) return NO_OWN_HYMNS;
  return ownHymnList(await ask({ type: "own-hymns" }));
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

/** The own hymns from the page's start on: what the first frame needs of them, then every list. */
export interface OwnHymnFeed {
  /**
   * The store numbers of the host's hymns, or undefined when it has not answered within the bound
   * (or failed to).
   */
  readonly first: Promise<readonly number[] | undefined>;
  /**
   * Calls `listener` at once with the latest list, if one has come, and then with each new one,
   * until the returned function is called. The first call asks the host for the whole list.
   */
  follow(listener: (list: OwnHymnList) => void): () => void;
}

/**
 * Asks the host for the own hymns' numbers at once and follows its news from this moment, so that
 * the page's first render can already count them and no change announced before its views listen
 * is lost. `first` waits at most `boundMs` for the answer: a host slow to read its folder delays
 * the window by that much at most, and the list then comes as news. The whole list is asked for
 * only when a view first follows it, after the first frame: taking 1,000 hymns in (their text
 * across, parsed, checked, made into records) costs a window that many tens of milliseconds more
 * before it could paint.
 */
export function followOwnHymns(boundMs: number): OwnHymnFeed {
  let latest: OwnHymnList | undefined;
  let asked = false;
  const listeners = new Set<(list: OwnHymnList) => void>();
  const take = (list: OwnHymnList) => {
    latest = list;
    for (const listener of listeners) listener(list);
  };
  listenToHost((detail) => {
    if ((detail as { type?: unknown } | null)?.type === "own-hymns") take(ownHymnList(detail));
  });
  const answered = listOwnHymnIds().catch(() => undefined);
  const first = Promise.race([answered, new Promise<undefined>((resolve) => setTimeout(resolve, boundMs))]);
  return {
    first,
    follow(listener) {
      listeners.add(listener);
      if (!asked && !latest) {
        asked = true;
        // News that came meanwhile is as new as this answer or newer.
        afterFrameShown(() => {
          listOwnHymns().then(
            (list) => latest ?? take(list),
            () => undefined,
          );
        });
      }
      if (latest) listener(latest);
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
