/**
 * A stand-in for the native host on `window.webkit`, for pages in Chromium: it answers the
 * document's requests as the host does, from a list of monitors the test controls, keeps what it
 * was sent, and lets the test deliver the host's news (`orvanel-host` events). It reads every
 * message by its row of the message table (protocol/messages.json), as the host does, and is held
 * to the same table of cases (tests/protocol/cases.json): a refused message rejects the page's
 * Promise with the host's text ("save-hymn: too-long") and changes nothing.
 *
 *   const page = await app().open({ initScript: installFakeHost });
 *   await present(page);
 *   expect(await lastLive(page)).toEqual({ hymnId: 1, index: 0, size: 38, black: false });
 */
import type { Page } from "playwright-core";
import type {
  LiveState,
  Monitor,
  OwnHymn,
  OwnHymnEntry,
  OwnHymnList,
  RemoteLive,
  RemoteOrderEntry,
  RemoteStatus,
  TrashEntry,
  UsageEntry,
  UsageRow,
} from "../../ui/host/bridge";
import { messageReader, refusalRead, tableForPage, type HostMessage, type TableForPage } from "./fake-host-reader";

export interface FakeHost {
  /** Every message the page posted, in order. */
  sent: { type: string; [field: string]: unknown }[];
  monitors: Monitor[];
  /** The monitor the audience window is open on, or null. */
  audience: string | null;
  /** The last live state, as the host would keep it for the audience page. */
  last: LiveState | null;
  /**
   * The own hymns' folder, in memory: what the host would list. A test may fill it (through
   * `setOwnHymns`) as another program would write files; every change is announced to the page.
   */
  folder: OwnHymnList;
  /** The version of the folder's index: the number of changes announced. */
  version: number;
  /** The next handle the folder gives a file: handles are never reused. */
  nextHandle: number;
  /**
   * What the next file dialog (or drop) answers, as the host's reply: the files the user chose,
   * their bytes in base64, and those it did not read. Null: the user cancels. A test sets it with
   * `chooseFiles`.
   */
  chosen: { files: { name: string; data: string }[]; skipped: { name: string; reason: string }[] } | null;
  /** Where the next save dialog writes: a place to name, or null for a cancel. */
  savePlace: string | null;
  /**
   * What the page had written where the user chose: exported hymns, service order files, and the
   * usage report of a period (its rows as the CSV holds them).
   */
  written: { kind: "hymn" | "hymns" | "service" | "usage"; place: string; hymns?: OwnHymn[]; text?: string; from?: string; to?: string; rows?: UsageRow[] }[];
  /** The remote, in memory: what the host would report of its server, pairing and devices. */
  remote: RemoteStatus;
  /** What the test makes the server do: fail to bind its port, fail to save a revocation or the stream's look. */
  remoteFaults: { bind: boolean; revoke: boolean; look: boolean };
  /** What the host put on the desktop's clipboard ("Copiar ligação"); null for nothing yet. */
  clipboard: string | null;
  /** The last `remote-live` the page sent, as the host would relay it. */
  remoteLive: { live: RemoteLive | null; order: RemoteOrderEntry[] } | null;
  /** Whether the host leaves the page's "own-hymns" and "own-hymn-ids" requests unanswered, as one still reading its folder. */
  holdOwnHymns?: boolean;
  /** Whether the data folder's disk is full: every save is refused as the host refuses it then. */
  diskFull?: boolean;
  /** The usage log as the host keeps it: one count per hymn and day, with the fields of that day. */
  usage: (UsageEntry & { day: string })[];
  /** What the log's file says to every call: "" when it works, else the host's word ("unwritable" …). */
  usageProblem: string;
  /** The host's today, "2025-03-09"; null for the browser's own. */
  usageToday: string | null;
}

/** The laptop's address in the fake host's network. */
export const REMOTE_ADDRESS = "192.168.1.20";

export const LAPTOP: Monitor = { name: "DUMMY0", x: 0, y: 0, width: 1440, height: 900, scale: 1, primary: true, window: true };
export const PROJECTOR: Monitor = { name: "DUMMY1", x: 1440, y: 0, width: 1920, height: 1080, scale: 1, primary: false, window: false };

export type { AskingPage, HostMessage, HostRead } from "./fake-host-reader";

/**
 * The init script: runs in the page before its own script, at every load. The first load starts
 * with the laptop and the projector; a session value "fake-host" (a FakeHost's fields as JSON)
 * carries the host's memory across a reload, as the real host outlives the page. It gets the
 * message table's page channel and reads every message by its row, as the host does.
 */
export const installFakeHost = `(${standIn.toString()})(${JSON.stringify(tableForPage())}, ${messageReader.toString()}, ${refusalRead.toString()});`;

function standIn(table: TableForPage, makeReader: typeof messageReader, refusal: typeof refusalRead): void {
  const carried = sessionStorage.getItem("fake-host");
  const host: FakeHost = carried
    ? { ...(JSON.parse(carried) as FakeHost), sent: [] }
    : {
        sent: [],
        monitors: [
          { name: "DUMMY0", x: 0, y: 0, width: 1440, height: 900, scale: 1, primary: true, window: true },
          { name: "DUMMY1", x: 1440, y: 0, width: 1920, height: 1080, scale: 1, primary: false, window: false },
        ],
        audience: null,
        last: null,
        folder: { hymns: [], trash: [], unreadable: [] },
        version: 0,
        nextHandle: 1,
        chosen: null,
        savePlace: null,
        written: [],
        remote: {
          enabled: false,
          port: 8741,
          listening: false,
          error: "",
          address: "192.168.1.20",
          url: "",
          pairing: null,
          devices: [],
          stream: { place: "foot", band: 30, backdrop: false, mark: false },
        },
        remoteFaults: { bind: false, revoke: false, look: false },
        clipboard: null,
        remoteLive: null,
        usage: [],
        usageProblem: "",
        usageToday: null,
      };
  (window as unknown as { __host: FakeHost }).__host = host;

  // A refusal of the table's, thrown by a handler; the message handler gives the page the host's text.
  class Refused extends Error {
    constructor(
      readonly code: string,
      readonly detail = "",
    ) {
      super(code);
    }
  }

  const read = makeReader(table, refusal);
  (window as unknown as { __readHostMessage: typeof read }).__readHostMessage = read;
  // As the host tells the pages apart: by the audience window's view.
  const audiencePage = new URLSearchParams(location.search).get("view") === "audience";

  // The store number of an identity, as the host derives it (FNV-1a of the identity in lower case).
  const storeNumber = (identity: string): number => {
    let hash = 0xcbf29ce484222325n;
    for (const byte of new TextEncoder().encode(identity.toLowerCase())) {
      hash = ((hash ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
    }
    return 1_000_000 + Number(hash % (2n ** 53n - 1_000_000n));
  };
  const newIdentity = () => crypto.randomUUID();
  // An entry as the host lists it: the hymn's parts packed in one text, `words`.
  const listed = (entry: OwnHymnEntry) => {
    const { parts, ...fields } = entry.hymn;
    const words = parts.map((part) => [part.kind, part.name, ...part.lines].join("\u001f")).join("\u001e");
    return { ...entry, hymn: { ...fields, words } };
  };
  const listedFolder = (folder: OwnHymnList) => ({ ...folder, hymns: folder.hymns.map(listed) });
  // What changed from `before` to the folder now, by handle, as the host tells it: an entry that
  // is new or differs, and the handles gone.
  const announce = (before: OwnHymnList) => {
    const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);
    const changed = <T>(now: readonly T[], then: readonly T[], handleOf: (item: T) => number) =>
      now.filter((item) => !then.some((old) => handleOf(old) === handleOf(item) && same(old, item)));
    const handles = (list: OwnHymnList) => [...list.hymns.map((e) => e.handle), ...list.trash.map((t) => t.trash), ...list.unreadable.map((u) => u.handle)];
    const now = host.folder;
    const present = new Set(handles(now));
    const news = {
      type: "own-hymns-changed",
      version: host.version + 1,
      hymns: changed(now.hymns, before.hymns, (e) => e.handle).map(listed),
      trash: changed(now.trash, before.trash, (t) => t.trash),
      unreadable: changed(now.unreadable, before.unreadable, (u) => u.handle),
      removed: handles(before).filter((handle) => !present.has(handle)),
    };
    if (news.hymns.length + news.trash.length + news.unreadable.length + news.removed.length === 0) return;
    host.version = news.version;
    sessionStorage.setItem("fake-host", JSON.stringify({ ...host, sent: [] }));
    queueMicrotask(() => window.dispatchEvent(new CustomEvent("orvanel-host", { detail: news })));
  };
  const marked = (hymns: OwnHymnEntry[]): OwnHymnEntry[] =>
    hymns.map((entry) => ({ ...entry, duplicate: hymns.some((other) => other !== entry && other.hymn.identity === entry.hymn.identity) }));
  const fileName = (title: string, taken: readonly string[]) => {
    const base = title.replace(/[\\/:*?"<>|]/g, "").trim().replace(/^\.+/, "") || "hino";
    let name = `${base}.xml`;
    for (let n = 2; taken.some((file) => file.toLowerCase() === name.toLowerCase()); n++) name = `${base} (${n}).xml`;
    return name;
  };
  const hymnFile = (handle: number) => {
    const entry = host.folder.hymns.find((item) => item.handle === handle);
    if (!entry) throw new Refused("unknown-file");
    return entry;
  };
  const ownHymns = (message: HostMessage): unknown => {
    const { folder } = host;
    switch (message.type) {
      case "own-hymns":
        // As its JSON text, as the host answers it.
        return JSON.stringify({ version: host.version, ...listedFolder(folder) });
      case "own-hymn-ids":
        return JSON.stringify({ ids: folder.hymns.map((entry) => entry.id) });
      case "save-hymn": {
        if (host.diskFull) throw new Refused("disk-full", "No space left on device");
        const hymn = message.hymn!;
        const old = message.handle === null ? undefined : hymnFile(message.handle!);
        const identity = hymn.identity || old?.hymn.identity || newIdentity();
        const entry: OwnHymnEntry = {
          handle: old?.handle ?? host.nextHandle++,
          id: storeNumber(identity),
          file: old?.file ?? fileName(hymn.title, folder.hymns.map((item) => item.file)),
          modified: Date.now(),
          duplicate: false,
          hymn: { ...hymn, identity },
        };
        host.folder = { ...folder, hymns: marked(old ? folder.hymns.map((item) => (item === old ? entry : item)) : [...folder.hymns, entry]) };
        announce(folder);
        return { handle: entry.handle, id: entry.id };
      }
      case "delete-hymn": {
        const entry = hymnFile(message.handle!);
        const gone: TrashEntry = { trash: host.nextHandle++, title: entry.hymn.title, file: fileName(entry.file.replace(/\.xml$/, ""), folder.trash.map((t) => t.file)), deleted: Date.now() };
        host.folder = { ...folder, hymns: marked(folder.hymns.filter((item) => item !== entry)), trash: [...folder.trash, gone] };
        trashed.set(gone.trash, entry);
        announce(folder);
        return { trash: gone.trash };
      }
      case "restore-hymn": {
        const gone = folder.trash.find((item) => item.trash === message.trash);
        const entry = trashed.get(message.trash!);
        if (!gone || !entry) throw new Refused("unknown-file");
        const back: OwnHymnEntry = { ...entry, handle: host.nextHandle++, file: fileName(entry.file.replace(/\.xml$/, ""), folder.hymns.map((item) => item.file)) };
        host.folder = { ...folder, hymns: marked([...folder.hymns, back]), trash: folder.trash.filter((item) => item !== gone) };
        announce(folder);
        return { handle: back.handle };
      }
      case "keep-hymn": {
        const kept = hymnFile(message.handle!);
        const others = folder.hymns.filter((item) => item !== kept && item.hymn.identity === kept.hymn.identity);
        const moved = others.map((entry) => {
          const gone: TrashEntry = { trash: host.nextHandle++, title: entry.hymn.title, file: entry.file, deleted: Date.now() };
          trashed.set(gone.trash, entry);
          return gone;
        });
        host.folder = { ...folder, hymns: marked(folder.hymns.filter((item) => !others.includes(item))), trash: [...folder.trash, ...moved] };
        announce(folder);
        return { trash: moved.map((gone) => gone.trash) };
      }
      default:
        throw new Error(`unknown message type ${message.type}`);
    }
  };
  // What a trashed file held, so that restoring gives it back.
  const trashed = new Map<number, OwnHymnEntry>(
    (JSON.parse(sessionStorage.getItem("fake-host-trashed") ?? "[]") as [number, OwnHymnEntry][]),
  );
  const keepTrashed = () => sessionStorage.setItem("fake-host-trashed", JSON.stringify([...trashed]));
  (window as unknown as { __setOwnHymns: (hymns: OwnHymnEntry[]) => void }).__setOwnHymns = (hymns) => {
    const before = host.folder;
    host.folder = { ...host.folder, hymns: marked(hymns.map((entry) => ({ ...entry, id: storeNumber(entry.hymn.identity) }))) };
    host.nextHandle = Math.max(host.nextHandle, ...hymns.map((entry) => entry.handle + 1));
    announce(before);
  };

  // The remote: the status is announced to the page at each change, as the host does to every
  // main window.
  const announceRemote = () => {
    sessionStorage.setItem("fake-host", JSON.stringify({ ...host, sent: [] }));
    const status = host.remote;
    queueMicrotask(() => window.dispatchEvent(new CustomEvent("orvanel-host", { detail: { type: "remote-status", ...status } })));
  };
  const serve = (enabled: boolean, port: number) => {
    const bound = enabled && !host.remoteFaults.bind;
    host.remote = {
      ...host.remote,
      enabled,
      port,
      listening: bound,
      error: enabled && !bound ? `A porta ${port} está a ser usada por outro programa.` : "",
      url: bound ? `http://${host.remote.address}:${port}` : "",
      pairing: bound ? host.remote.pairing : null,
    };
  };
  const remote = (message: HostMessage): unknown => {
    const status = host.remote;
    switch (message.type) {
      case "remote-status":
        return status;
      case "remote-set":
        serve(message.enabled!, message.port!);
        break;
      case "remote-pair": {
        if (!status.listening) throw new Refused("remote-off");
        const secret = Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) => byte.toString(16).padStart(2, "0")).join("");
        host.remote = {
          ...status,
          pairing: { role: message.role!, url: `${status.url}${message.role === "transmissao" ? "/stream" : "/pair"}#${secret}`, code: "048213", expires: Date.now() + 120_000, check: "", device: "", wrongTries: 0, refusedAddresses: 0 },
        };
        break;
      }
      case "remote-pair-cancel":
        host.remote = { ...status, pairing: null };
        break;
      case "remote-pair-accept": {
        const pairing = status.pairing;
        if (!pairing?.check) throw new Refused("no-phone-waiting");
        const id = Array.from(crypto.getRandomValues(new Uint8Array(8)), (byte) => byte.toString(16).padStart(2, "0")).join("");
        const device = { id, role: pairing.role, name: pairing.device, lastSeen: Date.now(), address: status.address };
        host.remote = { ...status, pairing: null, devices: [...status.devices, device] };
        break;
      }
      case "remote-revoke":
      case "remote-revoke-all": {
        // The revocation holds in memory even when it cannot be saved.
        host.remote = { ...status, devices: message.type === "remote-revoke" ? status.devices.filter((device) => device.id !== message.device) : [] };
        if (host.remoteFaults.revoke) {
          announceRemote();
          throw new Refused("not-saved", "devices.json");
        }
        break;
      }
      case "remote-copy-link":
        if (status.pairing) host.clipboard = status.pairing.url;
        announceRemote();
        return { copied: status.pairing !== null };
      case "stream-look-set":
        // Shown on the stream at once, kept or not, as the host does.
        host.remote = { ...status, stream: { place: message.place!, band: message.band!, backdrop: message.backdrop!, mark: message.mark! } };
        if (host.remoteFaults.look) {
          announceRemote();
          throw new Refused("not-saved", "stream.json");
        }
        break;
      case "remote-live":
        host.remoteLive = { live: message.live!, order: message.order! };
        return {};
      case "remote-refuse":
        // What the host hands on to the phone; the test reads it from what the page sent.
        return {};
    }
    announceRemote();
    return host.remote;
  };
  (window as unknown as { __remote: (change: (host: FakeHost) => void) => void }).__remote = (change) => {
    change(host);
    announceRemote();
  };

  // The usage log, as the host keeps it: a hymn counted once a day, dated by the host's today; a
  // report grouped by hymn with the fields of its last day in the period, most days first.
  const day = (date: Date) => `${String(date.getFullYear()).padStart(4, "0")}-${String(date.getMonth() + 1).padStart(2, "0")}-${String(date.getDate()).padStart(2, "0")}`;
  const today = () => host.usageToday ?? day(new Date());
  const sixMonthsBefore = (text: string) => {
    const [year, month, date] = text.split("-").map(Number) as [number, number, number];
    const first = new Date(year, month - 1 - 6, 1);
    const last = new Date(first.getFullYear(), first.getMonth() + 1, 0).getDate();
    return day(new Date(first.getFullYear(), first.getMonth(), Math.min(date, last)));
  };
  const lasting = () => ["unreadable", "foreign", "newer"].includes(host.usageProblem);
  const usageRows = (from: string, to: string): UsageRow[] => {
    if (lasting()) return [];
    const byHymn = new Map<string, (UsageEntry & { day: string })[]>();
    for (const count of host.usage.filter((item) => item.day >= from && item.day <= to)) byHymn.set(count.hymn, [...(byHymn.get(count.hymn) ?? []), count]);
    const folded = (title: string) => title.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
    return [...byHymn.values()]
      .map((days) => {
        const last = days.reduce((a, b) => (b.day > a.day ? b : a));
        return { hymn: last.hymn, number: last.number, title: last.title, authors: last.authors.join("; "), copyright: last.copyright, ccli: last.ccli, days: days.length };
      })
      .sort((a, b) => b.days - a.days || (folded(a.title) < folded(b.title) ? -1 : folded(a.title) > folded(b.title) ? 1 : 0) || (a.number < b.number ? -1 : a.number > b.number ? 1 : 0));
  };
  const usage = (message: HostMessage): unknown => {
    const keep = () => sessionStorage.setItem("fake-host", JSON.stringify({ ...host, sent: [] }));
    const asked = message as unknown as Partial<UsageEntry & { from: string; to: string }>;
    const to = asked.to ?? today();
    const from = asked.from ?? sixMonthsBefore(to);
    if (message.type !== "usage-shown" && from > to) throw new Refused("out-of-range", "from: a day not after to");
    switch (message.type) {
      case "usage-shown": {
        if (host.usageProblem !== "") return { problem: host.usageProblem };
        const entry = asked as UsageEntry;
        const hymn = entry.hymn.toLowerCase();
        const date = today();
        if (!host.usage.some((count) => count.hymn === hymn && count.day === date)) host.usage.push({ ...entry, hymn, day: date });
        keep();
        return { problem: "" };
      }
      case "usage-report":
        return { from, to, problem: host.usageProblem, rows: usageRows(from, to) };
      default: {
        const place = host.savePlace;
        host.savePlace = null;
        if (place === null) return { saved: false, place: "", hymns: 0, problem: "" };
        if (lasting()) return { saved: false, place, hymns: 0, problem: host.usageProblem };
        const rows = usageRows(from, to);
        host.written.push({ kind: "usage", place, from, to, rows });
        keep();
        return { saved: true, place, hymns: rows.length, problem: "" };
      }
    }
  };

  const reply = (message: HostMessage): unknown => {
    if (message.type.startsWith("usage-")) return usage(message);
    if (message.type === "own-hymns" || message.type === "own-hymn-ids") return ownHymns(message);
    // The file dialogs: the test has said what the user chooses.
    const keep = () => sessionStorage.setItem("fake-host", JSON.stringify({ ...host, sent: [] }));
    switch (message.type) {
      case "choose-import":
      case "import-dropped":
      case "open-service": {
        const chosen = host.chosen ?? { files: [], skipped: [] };
        host.chosen = null;
        keep();
        return message.type === "open-service" ? { files: chosen.files.slice(0, 1), skipped: chosen.skipped.slice(0, 1) } : chosen;
      }
      case "export-hymn":
      case "export-hymns":
      case "save-service": {
        const place = host.savePlace;
        host.savePlace = null;
        if (message.type === "save-service") {
          if (place !== null) host.written.push({ kind: "service", place, text: message.text! });
          keep();
          return { saved: place !== null, place: place ?? "" };
        }
        const hymns = message.type === "export-hymn" ? [hymnFile(message.handle!).hymn] : host.folder.hymns.map((entry) => entry.hymn);
        if (place !== null) host.written.push({ kind: message.type === "export-hymn" ? "hymn" : "hymns", place, hymns });
        keep();
        return { exported: place === null ? 0 : hymns.length, place: place ?? "", failed: [] };
      }
    }
    if (message.type.startsWith("remote-") || message.type === "stream-look-set") return remote(message);
    // The Bibles, when a test installs them (fake-bibles.ts).
    const bibles = (window as unknown as { __fakeBibles?: (message: HostMessage) => unknown }).__fakeBibles;
    if (bibles && (message.type === "bibles" || message.type.startsWith("bible-"))) return bibles(message);
    if (message.type.endsWith("-hymn")) {
      const answer = ownHymns(message);
      keepTrashed();
      return answer;
    }
    switch (message.type) {
      case "monitors":
        return { monitors: host.monitors.map((monitor) => ({ ...monitor, audience: monitor.name === host.audience })) };
      case "open-audience": {
        const opened = host.monitors.some((monitor) => monitor.name === message.monitor && !monitor.window);
        if (opened) host.audience = message.monitor!;
        return { opened };
      }
      case "close-audience":
        host.audience = null;
        return { closed: true };
      case "live":
        if (host.audience !== null) host.last = message.state!;
        return null;
      case "audience-ready":
        return { state: host.last };
      default:
        throw new Error(`unknown message type ${message.type}`);
    }
  };
  const held: (() => void)[] = [];
  (window as unknown as { __release: () => void }).__release = () => {
    host.holdOwnHymns = false;
    for (const answer of held.splice(0)) answer();
  };
  (window as unknown as { webkit: unknown }).webkit = {
    messageHandlers: {
      orvanel: {
        postMessage(message: { type: string }) {
          host.sent.push(message);
          const parsed = read(message, audiencePage ? "audience" : "main-window");
          if ("error" in parsed) return Promise.reject(new Error(parsed.error));
          if (parsed.message.type.startsWith("own-hymn") && host.holdOwnHymns) {
            // Answered once the test lets the host go on, as one that has read its folder at last.
            const message = parsed.message;
            return new Promise((resolve) => held.push(() => resolve(reply(message))));
          }
          try {
            return Promise.resolve(reply(parsed.message));
          } catch (error) {
            if (error instanceof Refused) return Promise.reject(new Error(refusal(parsed.message.type, error.code, error.detail).error));
            // The Bibles' stand-in refuses by its code the same way.
            const code = (error as { refusal?: string }).refusal;
            if (code) return Promise.reject(new Error(refusal(parsed.message.type, code, "").error));
            return Promise.reject(error as Error);
          }
        },
      },
    },
  };
}

export function fakeHost(page: Page): Promise<FakeHost> {
  return page.evaluate(() => (window as unknown as { __host: FakeHost }).__host);
}

/** The messages of `type` the page has posted since it loaded. */
export async function sent(page: Page, type: string): Promise<FakeHost["sent"]> {
  return (await fakeHost(page)).sent.filter((message) => message.type === type);
}

/** The last live state the page sent. */
export async function lastLive(page: Page): Promise<LiveState | undefined> {
  return (await sent(page, "live")).at(-1)?.state as LiveState | undefined;
}

/** Delivers the host's news to the page, as `webkit_web_view_evaluate_javascript` would. */
export function hostEvent(page: Page, detail: unknown): Promise<void> {
  return page.evaluate((detail) => {
    window.dispatchEvent(new CustomEvent("orvanel-host", { detail }));
  }, detail);
}

/**
 * Puts `hymns` in the fake host's folder, as another program writing files there would, and
 * announces the new list to the page. `id` and `duplicate` are the host's to work out: give any.
 */
export function setOwnHymns(page: Page, hymns: OwnHymnEntry[]): Promise<void> {
  return page.evaluate((hymns) => {
    (window as unknown as { __setOwnHymns: (hymns: OwnHymnEntry[]) => void }).__setOwnHymns(hymns);
  }, hymns);
}

/**
 * Whether the host answers the page's requests for the list of own hymns, from the next load on:
 * a host that holds them answers none, as one still reading a slow folder.
 */
export function holdOwnHymnList(page: Page, hold: boolean): Promise<void> {
  return page.evaluate((hold) => {
    const host = (window as unknown as { __host: FakeHost }).__host;
    host.holdOwnHymns = hold;
    sessionStorage.setItem("fake-host", JSON.stringify({ ...host, sent: [] }));
  }, hold);
}

/** Whether the host's disk is full from now on: saves are refused as "disk-full". */
export function fillDisk(page: Page, full: boolean): Promise<void> {
  return page.evaluate((full) => {
    (window as unknown as { __host: FakeHost }).__host.diskFull = full;
  }, full);
}

/** Lets a host that held the page's requests for the own hymns answer them now. */
export function releaseOwnHymnList(page: Page): Promise<void> {
  return page.evaluate(() => (window as unknown as { __release: () => void }).__release());
}

/** The own hymns' folder as the fake host holds it. */
export async function ownHymnFolder(page: Page): Promise<OwnHymnList> {
  return (await fakeHost(page)).folder;
}

/** Unplugs `name`: the host closes the audience window on it, then lists what is left. */
export async function unplug(page: Page, name: string): Promise<void> {
  const wasOn = await page.evaluate((name) => {
    const host = (window as unknown as { __host: FakeHost }).__host;
    host.monitors = host.monitors.filter((monitor) => monitor.name !== name);
    const on = host.audience === name;
    if (on) host.audience = null;
    return on;
  }, name);
  if (wasOn) await hostEvent(page, { type: "audience-closed" });
  await hostEvent(page, { type: "monitors", monitors: (await fakeHost(page)).monitors });
}

/** Plugs `monitor` in and tells the page. */
export async function plug(page: Page, monitor: Monitor): Promise<void> {
  const monitors = await page.evaluate((monitor) => {
    const host = (window as unknown as { __host: FakeHost }).__host;
    host.monitors.push(monitor);
    return host.monitors;
  }, monitor);
  await hostEvent(page, { type: "monitors", monitors });
}

/**
 * What the user chooses in the next file dialog (or drops next): files by name and text (or
 * bytes), and files the host would skip with its reason.
 */
export function chooseFiles(
  page: Page,
  files: { name: string; text?: string; bytes?: number[] }[],
  skipped: { name: string; reason: string }[] = [],
): Promise<void> {
  const encoded = files.map((file) => {
    const bytes = file.bytes ?? [...new TextEncoder().encode(file.text ?? "")];
    return { name: file.name, data: Buffer.from(bytes).toString("base64") };
  });
  return page.evaluate(
    (chosen) => {
      (window as unknown as { __host: FakeHost }).__host.chosen = chosen;
    },
    { files: encoded, skipped },
  );
}

/** Where the next save dialog or folder chooser writes; null cancels it. */
export function chooseSavePlace(page: Page, place: string | null): Promise<void> {
  return page.evaluate((place) => {
    (window as unknown as { __host: FakeHost }).__host.savePlace = place;
  }, place);
}

/** Drops files on the window, as a file manager would: the host keeps them, the page sees the drop. */
export async function dropFiles(page: Page, files: { name: string; text: string }[]): Promise<void> {
  await chooseFiles(page, files);
  await page.evaluate((names) => {
    const data = new DataTransfer();
    data.setData("text/uri-list", names.map((name) => `file:///tmp/${encodeURIComponent(name)}`).join("\r\n"));
    const target = document.querySelector(".hymn-detail") ?? document.body;
    target.dispatchEvent(new DragEvent("dragover", { dataTransfer: data, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
  }, files.map((file) => file.name));
}

/**
 * Changes the fake host's remote as the network or the system would (the address changing, a
 * device seen, the port taken, a devices file that cannot be written) and announces the status.
 */
export function changeRemote(page: Page, status: Partial<RemoteStatus>, faults: Partial<FakeHost["remoteFaults"]> = {}): Promise<void> {
  return page.evaluate(
    ({ status, faults }) => {
      (window as unknown as { __remote: (change: (host: FakeHost) => void) => void }).__remote((host) => {
        host.remote = { ...host.remote, ...status };
        host.remoteFaults = { ...host.remoteFaults, ...faults };
      });
    },
    { status, faults },
  );
}

/** A Comando phone named `name` claims the running pairing: the row shows its check code. */
export function phoneWaits(page: Page, name: string, check = "4821"): Promise<void> {
  return page.evaluate(
    ({ name, check }) => {
      (window as unknown as { __remote: (change: (host: FakeHost) => void) => void }).__remote((host) => {
        if (host.remote.pairing) host.remote = { ...host.remote, pairing: { ...host.remote.pairing, check, device: name } };
      });
    },
    { name, check },
  );
}

/** Delivers a press of a paired phone to the page, as the host does to the presenting window. */
let presses = 0;

/** A phone's press as the host hands it on, numbered as the host numbers them. */
export function remoteAction(page: Page, action: string, more: Record<string, unknown> = {}): Promise<void> {
  return hostEvent(page, { type: "remote-action", action, press: ++presses, ...more });
}

/** Sets what the host's usage log says to every call ("" when it works), and its today ("2025-03-09"; null for the browser's own). */
export function usageLog(page: Page, change: { problem?: string; today?: string | null; counts?: FakeHost["usage"] }): Promise<void> {
  return page.evaluate((change) => {
    const host = (window as unknown as { __host: FakeHost }).__host;
    if (change.problem !== undefined) host.usageProblem = change.problem;
    if (change.today !== undefined) host.usageToday = change.today;
    if (change.counts !== undefined) host.usage = change.counts;
    sessionStorage.setItem("fake-host", JSON.stringify({ ...host, sent: [] }));
  }, change);
}

/** The usage log's counts as the fake host keeps them, oldest first. */
export async function usageCounts(page: Page): Promise<FakeHost["usage"]> {
  return (await fakeHost(page)).usage;
}
