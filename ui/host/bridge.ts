// The one place the document talks to the native host, about the projector, about the church's
// own hymns, which the host keeps as files, and about the remote (paired phones and tablets):
// requests through the host's script message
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
  | ({ readonly type: "own-hymns" } & OwnHymnList)
  | ({ readonly type: "remote-status" } & RemoteStatus)
  /** A press on a paired phone: sent to the one window that is presenting, or was focused last. */
  | ({ readonly type: "remote-action" } & RemoteAction);

type Request =
  | { type: "monitors" }
  | { type: "open-audience"; monitor: string }
  | { type: "close-audience" }
  | { type: "live"; state: LiveState }
  | { type: "audience-ready" }
  | { type: "own-hymns" }
  | { type: "own-hymn-ids" }
  | { type: "save-hymn"; handle: number | null; hymn: OwnHymn }
  | { type: "delete-hymn"; handle: number }
  | { type: "restore-hymn"; trash: number }
  | { type: "keep-hymn"; handle: number }
  | { type: "choose-import"; what: "files" | "folder" }
  | { type: "import-dropped" }
  | { type: "export-hymn"; handle: number }
  | { type: "export-hymns" }
  | { type: "save-service"; text: string }
  | { type: "open-service" }
  | { type: "remote-status" }
  | { type: "remote-set"; enabled: boolean; port: number }
  | { type: "remote-pair"; role: RemoteRole }
  | { type: "remote-pair-cancel" }
  | { type: "remote-pair-accept" }
  | { type: "remote-revoke"; device: string }
  | { type: "remote-revoke-all" }
  | { type: "remote-live"; live: RemoteLive | null; order: RemoteOrderEntry[] };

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
  return ownHymnList(await askForText({ type: "own-hymns" }));
}

/** The value of a reply that the host sends as its JSON text; undefined for one that is not JSON. */
async function askForText(message: Request): Promise<unknown> {
  const reply = await ask(message);
  try {
    return typeof reply === "string" ? JSON.parse(reply) : undefined;
  } catch {
    return undefined;
  }
}

/**
 * The store numbers of the host's own hymns, one per file (a copy of the same identity too), in
 * the folder's order; without a host, none. A small reply, which the first frame counts and sizes
 * its list by while the whole list, a hundred times longer, waits until the window has painted.
 */
export async function listOwnHymnIds(): Promise<number[]> {
  if (!hasHost()) return [];
  const value = await askForText({ type: "own-hymn-ids" });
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
  onHostEvent((event) => {
    if (event.type === "own-hymns") take({ hymns: event.hymns, trash: event.trash, unreadable: event.unreadable });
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

/** What a paired device may do: step the slides ("comando") or only watch them ("palco"). */
export type RemoteRole = "comando" | "palco";

/** The pairing running in the Settings row: the QR's link, the code to type, when it ends. */
export interface RemotePairing {
  readonly role: RemoteRole;
  /** The link the QR holds, with the one-use secret in its fragment. */
  readonly url: string;
  /** Six digits, for a phone that cannot read the QR. */
  readonly code: string;
  /** When the pairing ends, in ms since 1970. */
  readonly expires: number;
  /** The check code of a Comando phone waiting to be accepted; "" while none waits. */
  readonly check: string;
  /** The name the waiting phone gave itself: untrusted text. */
  readonly device: string;
}

/** A paired phone or tablet. */
export interface RemoteDevice {
  readonly id: string;
  readonly role: RemoteRole;
  /** The name the device gave itself: untrusted text, drawn as text only. */
  readonly name: string;
  readonly lastSeen: number;
  /** The laptop's address it was paired on: its cookie belongs to that address. */
  readonly address: string;
}

/** The remote as the host has it: the switch, the port, whether it listens, pairing and devices. */
export interface RemoteStatus {
  readonly enabled: boolean;
  readonly port: number;
  readonly listening: boolean;
  /** Why the server is not listening although switched on, in Portuguese; "" when it is fine. */
  readonly error: string;
  /** The address to type: the interface carrying the default route; "" when there is none. */
  readonly address: string;
  readonly url: string;
  readonly pairing: RemotePairing | null;
  readonly devices: readonly RemoteDevice[];
}

/** One hymn of the service order as the remote lists it. */
export interface RemoteOrderEntry {
  readonly id: number;
  readonly number: string;
  readonly title: string;
}

/** A slide as the remote and stage pages show it: text only. */
export interface RemoteSlide {
  readonly number: string;
  readonly title: string;
  /** "Verso 1", "Coro" ... */
  readonly label: string;
  readonly lines: readonly string[];
}

/** What is live, for the remote and stage pages. */
export interface RemoteLive extends RemoteSlide {
  readonly hymnId: number;
  readonly black: boolean;
  /** The slide → would make live, or null at the end. */
  readonly next: RemoteSlide | null;
}

/** A press on a paired phone, for the presenting window to apply. */
export type RemoteAction =
  | { readonly action: "next" | "previous" | "chorus" | "black" | "end" | "present" }
  | { readonly action: "pick"; readonly hymnId: number }
  | { readonly action: "pick"; readonly code: string };

/** The lengths the host keeps of a relayed slide; the page cuts to them before it sends. */
export const REMOTE_LIMITS = { number: 20, title: 200, label: 40, lines: 100, line: 500, order: 200 } as const;

const ROLES: readonly string[] = ["comando", "palco"];
const SIMPLE_ACTIONS: readonly string[] = ["next", "previous", "chorus", "black", "end", "present"];
const isRole = (value: unknown): value is RemoteRole => ROLES.includes(value as string);

function remotePairing(value: unknown): RemotePairing | null {
  const p = value as Partial<Record<keyof RemotePairing, unknown>> | null;
  if (typeof p !== "object" || p === null) return null;
  if (!isRole(p.role) || ![p.url, p.code, p.check, p.device].every(isString) || !isCount(p.expires)) return null;
  return { role: p.role, url: p.url as string, code: p.code as string, expires: p.expires, check: p.check as string, device: p.device as string };
}

/** Reads the host's status of the remote, or null when it is not one; malformed devices are left out. */
export function remoteStatus(value: unknown): RemoteStatus | null {
  const s = value as Partial<Record<keyof RemoteStatus, unknown>> | null;
  if (typeof s !== "object" || s === null) return null;
  const { enabled, port, listening, error, address, url } = s;
  if (typeof enabled !== "boolean" || typeof listening !== "boolean" || !isCount(port) || ![error, address, url].every(isString)) return null;
  const devices = (Array.isArray(s.devices) ? (s.devices as unknown[]) : []).flatMap((item): RemoteDevice[] => {
    const d = item as Partial<Record<keyof RemoteDevice, unknown>> | null;
    if (!d || !isString(d.id) || !isRole(d.role) || !isString(d.name) || !isCount(d.lastSeen) || !isString(d.address)) return [];
    return [{ id: d.id, role: d.role, name: d.name, lastSeen: d.lastSeen, address: d.address }];
  });
  return {
    enabled,
    port,
    listening,
    error: error as string,
    address: address as string,
    url: url as string,
    pairing: remotePairing(s.pairing),
    devices,
  };
}

/** Reads a press relayed from a phone, or null when it is none the page knows. */
export function remoteAction(value: unknown): RemoteAction | null {
  const a = value as { action?: unknown; hymnId?: unknown; code?: unknown } | null;
  if (typeof a !== "object" || a === null) return null;
  if (SIMPLE_ACTIONS.includes(a.action as string)) return { action: a.action as "next" };
  if (a.action !== "pick") return null;
  if (isCount(a.hymnId)) return { action: "pick", hymnId: a.hymnId };
  if (isString(a.code) && a.code !== "") return { action: "pick", code: a.code };
  return null;
}

async function askStatus(message: Request): Promise<RemoteStatus> {
  const status = remoteStatus(await ask(message));
  if (!status) throw new Error(`${message.type}: the host's reply is not the remote's status`);
  return status;
}

/** The remote's status; rejects without a host, which has no remote. */
export function getRemoteStatus(): Promise<RemoteStatus> {
  return askStatus({ type: "remote-status" });
}

/** Switches the remote on or off on `port`; the host keeps the choice. */
export function setRemote(enabled: boolean, port: number): Promise<RemoteStatus> {
  return askStatus({ type: "remote-set", enabled, port });
}

/** Starts a pairing for a device of `role`, in place of one running. */
export function startPairing(role: RemoteRole): Promise<RemoteStatus> {
  return askStatus({ type: "remote-pair", role });
}

export function cancelPairing(): Promise<RemoteStatus> {
  return askStatus({ type: "remote-pair-cancel" });
}

/** Accepts the Comando phone whose check code the row shows. */
export function acceptPairing(): Promise<RemoteStatus> {
  return askStatus({ type: "remote-pair-accept" });
}

/** Cuts off one device; rejects when the host could not keep the revocation (it holds for this run). */
export function revokeDevice(device: string): Promise<RemoteStatus> {
  return askStatus({ type: "remote-revoke", device });
}

export function revokeAllDevices(): Promise<RemoteStatus> {
  return askStatus({ type: "remote-revoke-all" });
}

/** Tells the remote what is live (null: nothing is presented). Nothing waits on it. */
export function sendRemoteLive(live: RemoteLive | null, order: readonly RemoteOrderEntry[]): void {
  if (!hasHost()) return;
  ask({ type: "remote-live", live, order: [...order] }).catch(() => undefined);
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
      case "remote-status": {
        const status = remoteStatus(detail);
        if (status) listener({ type: "remote-status", ...status });
        break;
      }
      case "remote-action": {
        const action = remoteAction(detail);
        if (action) listener({ type: "remote-action", ...action });
        break;
      }
    }
  };
  window.addEventListener(HOST_EVENT, relay);
  return () => window.removeEventListener(HOST_EVENT, relay);
}

/** A file the user handed over (chosen or dropped), as the host read it. */
export interface ChosenFile {
  /** For display only: the file's name, with the folders below the one chosen. */
  readonly name: string;
  readonly bytes: Uint8Array;
}

/** A file the host found but did not read: "too-large", "unreadable" or "too-many". */
export interface SkippedFile {
  readonly name: string;
  readonly reason: string;
}

export interface ChosenFiles {
  readonly files: readonly ChosenFile[];
  readonly skipped: readonly SkippedFile[];
}

function fromBase64(text: string): Uint8Array | null {
  try {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  } catch {
    return null;
  }
}

/** Reads the host's reply to a choice of files; anything malformed is left out. */
export function chosenFiles(value: unknown): ChosenFiles {
  const v = value as { files?: unknown; skipped?: unknown } | null;
  const items = (list: unknown): unknown[] => (Array.isArray(list) ? list : []);
  const files = items(v?.files).flatMap((item): ChosenFile[] => {
    const f = item as { name?: unknown; data?: unknown } | null;
    const bytes = isString(f?.data) ? fromBase64(f.data) : null;
    return f && isString(f.name) && bytes ? [{ name: f.name, bytes }] : [];
  });
  const skipped = items(v?.skipped).flatMap((item): SkippedFile[] => {
    const f = item as { name?: unknown; reason?: unknown } | null;
    return f && isString(f.name) && isString(f.reason) ? [{ name: f.name, reason: f.reason }] : [];
  });
  return { files, skipped };
}

const NOTHING_CHOSEN: ChosenFiles = { files: [], skipped: [] };

/** "Importar…": the desktop's file chooser for several song files, or for one folder; nothing chosen without a host. */
export async function chooseImport(what: "files" | "folder"): Promise<ChosenFiles> {
  if (!hasHost()) return NOTHING_CHOSEN;
  return chosenFiles(await ask({ type: "choose-import", what }));
}

/** The files just dropped on this window, which the host kept from the drop itself. */
export async function importDropped(): Promise<ChosenFiles> {
  if (!hasHost()) return NOTHING_CHOSEN;
  return chosenFiles(await ask({ type: "import-dropped" }));
}

/** What an export came to: files written, where, and the titles that could not be. */
export interface Exported {
  readonly exported: number;
  readonly place: string;
  readonly failed: readonly string[];
}

export function exportedReply(value: unknown): Exported {
  const v = value as { exported?: unknown; place?: unknown; failed?: unknown } | null;
  return {
    exported: isCount(v?.exported) ? v.exported : 0,
    place: isString(v?.place) ? v.place : "",
    failed: isStrings(v?.failed) ? v.failed : [],
  };
}

/** "Exportar…" on an own hymn: its file, where the user says. */
export async function exportOwnHymn(handle: number): Promise<Exported> {
  return exportedReply(await ask({ type: "export-hymn", handle }));
}

/** "Exportar…" in "Meus hinos": every own hymn into a folder the user chooses. */
export async function exportOwnHymns(): Promise<Exported> {
  return exportedReply(await ask({ type: "export-hymns" }));
}

/** "Guardar culto…": the order's file, where the user says; `saved` is false when the user cancelled. */
export async function saveServiceFile(text: string): Promise<{ saved: boolean; place: string }> {
  const reply = (await ask({ type: "save-service", text })) as { saved?: unknown; place?: unknown } | null;
  return reply?.saved === true && isString(reply.place) ? { saved: true, place: reply.place } : { saved: false, place: "" };
}

/** "Abrir culto…": the file the user chose; none when cancelled. */
export async function openServiceFile(): Promise<ChosenFiles> {
  return chosenFiles(await ask({ type: "open-service" }));
}
