// The one place the document talks to the native host, about the projector and about the
// church's own hymns, which the host keeps as files: requests through the host's script message
// handler ("orvanel"), whose reply comes back as a promise, and the host's own news as
// `orvanel-host` events on the window. Where no handler is installed (an ordinary browser, the
// browser tests) the document sees one monitor, the one it is on, never an audience window and
// no own hymns, so the single-window presentation and the collection are all there is.
import type { OwnHymn, OwnHymnEntry, OwnHymnList, OwnHymnPart, TrashEntry, UnreadableFile } from "../catalogue/own";

/** A connected monitor in the desktop's logical pixels. */
export interface Monitor {
  /** The model as the desktop reports it; what the kept choice names. */
  readonly name: string;
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
  readonly scale: number;
  readonly primary: boolean;
  /** Whether the asking page's own window is on this monitor. */
  readonly window: boolean;
  /**
   * Whether the asking page's window has its audience window open on this monitor: a page loaded
   * anew while the projector is on (after its web process died) learns it from here.
   */
  readonly audience?: boolean;
}

/** What the audience sees: a slide of a hymn, or the idle screen when `hymnId` is null. */
export interface LiveState {
  readonly hymnId: number | null;
  readonly index: number;
  readonly size: number;
  readonly black: boolean;
}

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

/** The host's news, as the `detail` of an `orvanel-host` event. */
export type HostEvent =
  | { readonly type: "monitors"; readonly monitors: readonly Monitor[] }
  | { readonly type: "audience-closed" }
  /** The audience page died three times within a minute: the host shows its own idle screen. */
  | { readonly type: "audience-failed" }
  | { readonly type: "live"; readonly state: LiveState }
  | ({ readonly type: "own-hymns" } & OwnHymnList);

type Request =
  | { type: "monitors" }
  | { type: "open-audience"; monitor: string }
  | { type: "close-audience" }
  | { type: "live"; state: LiveState }
  | { type: "audience-ready" }
  | { type: "own-hymns" }
  | { type: "save-hymn"; handle: number | null; hymn: OwnHymn }
  | { type: "delete-hymn"; handle: number }
  | { type: "restore-hymn"; trash: number }
  | { type: "keep-hymn"; handle: number };

interface MessageHandler {
  postMessage(message: Request): Promise<unknown>;
}

const HOST_EVENT = "orvanel-host";

function handler(): MessageHandler | undefined {
  const webkit = (globalThis as { webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> } }).webkit;
  return webkit?.messageHandlers?.orvanel;
}

/** Whether a host answers: only then can there be an audience window. */
export function hasHost(): boolean {
  return handler() !== undefined;
}

function ask(message: Request): Promise<unknown> {
  const host = handler();
  if (!host) return Promise.reject(new Error("no host"));
  try {
    return Promise.resolve(host.postMessage(message));
  } catch (error) {
    return Promise.reject(error instanceof Error ? error : new Error(String(error)));
  }
}

/** The monitor this document is shown on, as far as a page alone can tell. */
function onlyMonitor(): Monitor {
  return {
    name: "Ecrã 1",
    x: 0,
    y: 0,
    width: window.screen.width,
    height: window.screen.height,
    scale: window.devicePixelRatio,
    primary: true,
    window: true,
  };
}

function isMonitor(value: unknown): value is Monitor {
  const m = value as Partial<Monitor> | null;
  return (
    typeof m === "object" &&
    m !== null &&
    typeof m.name === "string" &&
    [m.x, m.y, m.width, m.height, m.scale].every((n) => typeof n === "number" && Number.isFinite(n)) &&
    typeof m.window === "boolean"
  );
}

/** Keeps the well-formed monitors of a host's list; anything else gives none. */
export function monitorList(value: unknown): Monitor[] {
  return Array.isArray(value) ? value.filter(isMonitor) : [];
}

/** Reads a live state from the host, or null when it is not one. */
export function liveState(value: unknown): LiveState | null {
  const s = value as Partial<LiveState> | null;
  if (typeof s !== "object" || s === null) return null;
  if (!(s.hymnId === null || typeof s.hymnId === "number")) return null;
  if (typeof s.index !== "number" || typeof s.size !== "number" || typeof s.black !== "boolean") return null;
  return { hymnId: s.hymnId, index: s.index, size: s.size, black: s.black };
}

/** The connected monitors; without a host, the one this page is on. */
export async function listMonitors(): Promise<Monitor[]> {
  if (!hasHost()) return [onlyMonitor()];
  const reply = (await ask({ type: "monitors" })) as { monitors?: unknown } | null;
  return monitorList(reply?.monitors);
}

/** Opens the audience window on the monitor named `name` (or moves it there); false if it could not. */
export async function openAudience(name: string): Promise<boolean> {
  if (!hasHost()) return false;
  const reply = (await ask({ type: "open-audience", monitor: name })) as { opened?: unknown } | null;
  return reply?.opened === true;
}

/** Closes the audience window; a host that cannot be reached has none open. */
export async function closeAudience(): Promise<void> {
  if (!hasHost()) return;
  await ask({ type: "close-audience" });
}

/** Tells the audience what to show. Nothing waits on it, and a failure leaves nothing to undo. */
export function sendLive(state: LiveState): void {
  if (!hasHost()) return;
  ask({ type: "live", state }).catch(() => undefined);
}

/** From the audience page: the state to show now, null while nothing has been sent yet. */
export async function audienceReady(): Promise<LiveState | null> {
  if (!hasHost()) return null;
  const reply = (await ask({ type: "audience-ready" })) as { state?: unknown } | null;
  return liveState(reply?.state);
}

const PART_KINDS: readonly string[] = ["verse", "chorus", "bridge", "pre-chorus", "ending"];

const isString = (value: unknown): value is string => typeof value === "string";
const isStrings = (value: unknown): value is string[] => Array.isArray(value) && value.every(isString);
const isCount = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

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
  const reply = await ask({ type: "own-hymns" });
  let value: unknown;
  try {
    value = typeof reply === "string" ? JSON.parse(reply) : undefined;
  } catch {
    value = undefined;
  }
  return ownHymnList(value);
}

/** The own hymns from the page's start on: the host's first list, and every later one. */
export interface OwnHymnFeed {
  /** The host's first list, or undefined when it has not answered within the bound (or failed to). */
  readonly first: Promise<OwnHymnList | undefined>;
  /**
   * Calls `listener` at once with the latest list, if one has come, and then with each new one,
   * until the returned function is called.
   */
  follow(listener: (list: OwnHymnList) => void): () => void;
}

/**
 * Asks the host for the own hymns at once and follows its news from this moment, so that the
 * page's first render can already list them and no change announced before its views listen is
 * lost. `first` waits at most `boundMs` for the answer: a host slow to read its folder delays the
 * window by that much at most, and the list then comes as news.
 */
export function followOwnHymns(boundMs: number): OwnHymnFeed {
  let latest: OwnHymnList | undefined;
  const listeners = new Set<(list: OwnHymnList) => void>();
  const take = (list: OwnHymnList) => {
    latest = list;
    for (const listener of listeners) listener(list);
  };
  onHostEvent((event) => {
    if (event.type === "own-hymns") take({ hymns: event.hymns, trash: event.trash, unreadable: event.unreadable });
  });
  const answered = listOwnHymns().then(
    (list) => {
      take(list);
      return list;
    },
    () => undefined,
  );
  const first = Promise.race([answered, new Promise<undefined>((resolve) => setTimeout(resolve, boundMs))]);
  return {
    first,
    follow(listener) {
      listeners.add(listener);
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

/** Calls `listener` with each piece of the host's news until the returned function is called. */
export function onHostEvent(listener: (event: HostEvent) => void): () => void {
  const relay = (event: Event) => {
    const detail = (event as CustomEvent<unknown>).detail as { type?: unknown; monitors?: unknown; state?: unknown } | null;
    switch (detail?.type) {
      case "monitors":
        listener({ type: "monitors", monitors: monitorList(detail.monitors) });
        break;
      case "audience-closed":
        listener({ type: "audience-closed" });
        break;
      case "audience-failed":
        listener({ type: "audience-failed" });
        break;
      case "live": {
        const state = liveState(detail.state);
        if (state) listener({ type: "live", state });
        break;
      }
      case "own-hymns":
        listener({ type: "own-hymns", ...ownHymnList(detail) });
        break;
    }
  };
  window.addEventListener(HOST_EVENT, relay);
  return () => window.removeEventListener(HOST_EVENT, relay);
}
