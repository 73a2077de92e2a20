/**
 * A stand-in for the native host on `window.webkit`, for pages in Chromium: it answers the
 * document's requests as the host does, from a list of monitors the test controls, keeps what it
 * was sent, and lets the test deliver the host's news (`orvanel-host` events). It refuses what the
 * host refuses, by the same checks (held to the same table of cases as the host,
 * tests/protocol/cases.json): a refused message rejects the page's Promise and changes nothing.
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
  RemoteRole,
  RemoteStatus,
  TrashEntry,
} from "../../ui/host/bridge";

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
  /** What the page had written where the user chose: exported hymns and service order files. */
  written: { kind: "hymn" | "hymns" | "service"; place: string; hymns?: OwnHymn[]; text?: string }[];
  /** The remote, in memory: what the host would report of its server, pairing and devices. */
  remote: RemoteStatus;
  /** What the test makes the server do: fail to bind its port, fail to save a revocation. */
  remoteFaults: { bind: boolean; revoke: boolean };
  /** The last `remote-live` the page sent, as the host would relay it. */
  remoteLive: { live: RemoteLive | null; order: RemoteOrderEntry[] } | null;
  /** Whether the host leaves the page's "own-hymns" and "own-hymn-ids" requests unanswered, as one still reading its folder. */
  holdOwnHymns?: boolean;
}

/** The laptop's address in the fake host's network. */
export const REMOTE_ADDRESS = "192.168.1.20";

export const LAPTOP: Monitor = { name: "DUMMY0", x: 0, y: 0, width: 1440, height: 900, scale: 1, primary: true, window: true };
export const PROJECTOR: Monitor = { name: "DUMMY1", x: 1440, y: 0, width: 1920, height: 1080, scale: 1, primary: false, window: false };

/** A message as the host reads it: its type and the fields it uses. */
export interface HostMessage {
  type: string;
  monitor?: string;
  state?: LiveState;
  handle?: number | null;
  trash?: number;
  hymn?: OwnHymn;
  what?: "files" | "folder";
  text?: string;
  enabled?: boolean;
  port?: number;
  role?: RemoteRole;
  device?: string;
  live?: RemoteLive | null;
  order?: RemoteOrderEntry[];
}

/** A message as the host reads it, or why it was refused. */
export type HostRead = { message: HostMessage } | { error: string };

/**
 * The init script: runs in the page before its own script, at every load. The first load starts
 * with the laptop and the projector; a session value "fake-host" (a FakeHost's fields as JSON)
 * carries the host's memory across a reload, as the real host outlives the page.
 */
export function installFakeHost(): void {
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
        nextHandle: 1,
        chosen: null,
        savePlace: null,
        written: [],
        remote: { enabled: false, port: 8741, listening: false, error: "", address: "192.168.1.20", url: "", pairing: null, devices: [] },
        remoteFaults: { bind: false, revoke: false },
        remoteLive: null,
      };
  (window as unknown as { __host: FakeHost }).__host = host;

  // The host's reading of a message. It gets the web engine's JSON of the posted value (so NaN,
  // Infinity and undefined arrive as null or not at all), reads at most 64 levels of nesting, and
  // rebuilds what it relays from checked fields only.
  const isObject = (item: unknown): item is Record<string, unknown> => typeof item === "object" && item !== null && !Array.isArray(item);
  const KINDS: Record<string, string> = { verse: "v", chorus: "c", bridge: "b", "pre-chorus": "p", ending: "e" };
  // A part's name as OpenLyrics has it: "v" and a number, or "c", "b", "p", "e" alone or with a
  // number to 99; either with one more small letter.
  const partName = (name: string): string | null => {
    const m = /^([vcbpe])([1-9][0-9]*)?[a-z]?$/.exec(name);
    if (!m) return null;
    const digits = m[2]?.length ?? 0;
    return (m[1] === "v" ? digits >= 1 && digits <= 3 : digits <= 2) ? m[1]! : null;
  };
  const characters = (text: string) => [...text].length;
  // One line of text an XML file can hold: no control character but a tab, no line break.
  const oneLine = (text: string) => [...text].every((c) => (c >= " " || c === "\t") && c !== "\ufffe" && c !== "\uffff");
  const blank = (text: string) => /^[ \t]*$/.test(text);
  const readHymn = (value: unknown): { hymn: OwnHymn } | { error: string } => {
    const fail = (word: string) => ({ error: `save-hymn: ${word}` });
    if (!isObject(value)) return fail("hymn");
    const { identity, title, otherTitles, code, reference, parts, order, authors, copyright, ccli } = value;
    const singles = [identity, title, code, reference, order, copyright, ccli];
    const strings = (list: unknown): list is string[] => Array.isArray(list) && list.every((item) => typeof item === "string");
    if (!strings(singles) || !strings(otherTitles) || !strings(authors) || !Array.isArray(parts)) {
      return fail("hymn");
    }
    const texts = [...singles, ...otherTitles, ...authors];
    if (texts.some((text) => characters(text) > 200)) return fail("too-long");
    if (parts.length > 100) return fail("too-long");
    const read: { kind: string; name: string; lines: string[] }[] = [];
    for (const part of parts) {
      if (!isObject(part) || typeof part.kind !== "string" || typeof part.name !== "string" || !strings(part.lines)) return fail("hymn");
      if (!(part.kind in KINDS)) return fail("part-name");
      if (part.lines.length > 200 || part.lines.some((line) => characters(line) > 500)) return fail("too-long");
      texts.push(...part.lines);
      read.push({ kind: part.kind, name: part.name, lines: [...part.lines] });
    }
    if (!texts.every(oneLine)) return fail("text");
    if (blank(title as string)) return fail("title");
    if (otherTitles.some(blank) || authors.some(blank)) return fail("empty");
    if (read.length === 0) return fail("parts");
    let canonical = "";
    if (identity !== "") {
      if (!/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i.test(identity as string)) return fail("identity");
      canonical = (identity as string).toLowerCase();
    }
    const words = (order as string).split(/[ ,\t]+/).filter((word) => word !== "").map((word) => word.replace(/[A-Z]/g, (c) => c.toLowerCase()));
    if (!words.every((word) => partName(word) !== null)) return fail("order");
    if (read.some((part) => part.name !== "" && partName(part.name) !== KINDS[part.kind])) return fail("part-name");
    // The host names a new part after the names taken: the next verse number, or the letter
    // alone, then with 2, 3 ...
    const given = read.filter((part) => part.name !== "").map((part) => part.name);
    const taken = new Set(given);
    if (taken.size !== given.length) return fail("part-repeated");
    for (const part of read.filter((part) => part.name === "")) {
      const letter = KINDS[part.kind]!;
      let n = letter === "v" ? 1 : 0;
      const named = () => (n === 0 ? letter : `${letter}${n}`);
      while (taken.has(named())) n = n === 0 ? 2 : n + 1;
      part.name = named();
      taken.add(part.name);
    }
    if (!words.every((word) => taken.has(word))) return fail("order");
    if (ccli !== "" && !/^[1-9][0-9]{0,11}$/.test(ccli as string)) return fail("ccli");
    return {
      hymn: {
        identity: canonical,
        title: title as string,
        otherTitles,
        code: code as string,
        reference: reference as string,
        parts: read as OwnHymn["parts"],
        order: words.map((word) => word.charAt(0).toUpperCase() + word.slice(1)).join(" "),
        authors,
        copyright: copyright as string,
        ccli: ccli as string,
      },
    };
  };
  const read = (posted: unknown): HostRead => {
    const text = JSON.stringify(posted) as string | undefined;
    if (text === undefined) return { error: "the message is not an object" };
    if (new TextEncoder().encode(text).length > 256 * 1024) return { error: "the message is too large" };
    // The host reads a lone surrogate of the text as U+FFFD.
    const value = JSON.parse(text, (_key, item: unknown) => (typeof item === "string" ? item.replace(/[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g, "\ufffd") : item)) as unknown;
    const nested = (item: unknown, depth: number): boolean =>
      depth <= 64 && (typeof item !== "object" || item === null || Object.values(item).every((inner) => nested(inner, depth + 1)));
    const whole = (item: unknown, min: number, max: number) => typeof item === "number" && Number.isInteger(item) && item >= min && item <= max;
    if (!nested(value, 0) || !isObject(value)) return { error: "the message is not an object" };
    const { type } = value;
    if (typeof type !== "string") return { error: "the message has no type" };
    switch (type) {
      case "monitors":
      case "close-audience":
      case "audience-ready":
        return { message: { type } };
      case "open-audience": {
        const { monitor } = value;
        if (typeof monitor !== "string" || monitor === "") return { error: "open-audience: monitor is not a monitor's name" };
        return { message: { type, monitor } };
      }
      case "live": {
        const { state } = value;
        if (!isObject(state)) return { error: "live: state is not an object" };
        const { hymnId, index, size, black } = state;
        if (!(hymnId === null || whole(hymnId, 1, Number.MAX_SAFE_INTEGER))) {
          return { error: "live: state.hymnId is neither a whole number from 1 to 2^53-1 nor null" };
        }
        if (!whole(index, 0, 999)) return { error: "live: state.index is not a whole number from 0 to 999" };
        if (!(typeof size === "number" && size >= 8 && size <= 400)) return { error: "live: state.size is not a number of px from 8 to 400" };
        if (typeof black !== "boolean") return { error: "live: state.black is not a boolean" };
        return { message: { type, state: { hymnId: hymnId as number | null, index: index as number, size, black } } };
      }
      case "own-hymns":
      case "own-hymn-ids":
        return { message: { type } };
      case "save-hymn": {
        const { handle } = value;
        if (!(handle === null || whole(handle, 1, Number.MAX_SAFE_INTEGER))) return { error: "save-hymn: handle is neither a handle nor null" };
        const hymn = readHymn(value.hymn);
        if ("error" in hymn) return hymn;
        return { message: { type, handle: handle as number | null, hymn: hymn.hymn } };
      }
      case "delete-hymn":
      case "keep-hymn": {
        const { handle } = value;
        if (!whole(handle, 1, Number.MAX_SAFE_INTEGER)) return { error: `${type}: handle is not a handle` };
        return { message: { type, handle: handle as number } };
      }
      case "restore-hymn": {
        const { trash } = value;
        if (!whole(trash, 1, Number.MAX_SAFE_INTEGER)) return { error: "restore-hymn: trash is not a handle" };
        return { message: { type, trash: trash as number } };
      }
      case "choose-import": {
        const { what } = value;
        if (what !== "files" && what !== "folder") return { error: 'choose-import: what is neither "files" nor "folder"' };
        return { message: { type, what } };
      }
      case "import-dropped":
      case "export-hymns":
      case "open-service":
        return { message: { type } };
      case "export-hymn": {
        const { handle } = value;
        if (!whole(handle, 1, Number.MAX_SAFE_INTEGER)) return { error: "export-hymn: handle is not a handle" };
        return { message: { type, handle: handle as number } };
      }
      case "save-service": {
        const { text } = value;
        let read: unknown;
        try {
          read = typeof text === "string" ? JSON.parse(text) : undefined;
        } catch {
          read = undefined;
        }
        if (!isObject(read)) return { error: "save-service: text is not the JSON text of an object" };
        return { message: { type, text: text as string } };
      }
      case "remote-status":
      case "remote-pair-cancel":
      case "remote-pair-accept":
      case "remote-revoke-all":
        return { message: { type } };
      case "remote-set": {
        const { enabled, port } = value;
        if (typeof enabled !== "boolean") return { error: "remote-set: enabled is not a boolean" };
        if (!whole(port, 1024, 65535)) return { error: "remote-set: port is not a whole number from 1024 to 65535" };
        return { message: { type, enabled, port: port as number } };
      }
      case "remote-pair": {
        const { role } = value;
        if (role !== "comando" && role !== "palco") return { error: "remote-pair: role is neither comando nor palco" };
        return { message: { type, role } };
      }
      case "remote-revoke": {
        const { device } = value;
        if (typeof device !== "string" || !/^[0-9a-f]{16}$/.test(device)) return { error: "remote-revoke: device is not a device's id" };
        return { message: { type, device } };
      }
      case "remote-live": {
        const text = (item: unknown, max: number): item is string => typeof item === "string" && characters(item) <= max;
        const slide = (item: unknown) => {
          if (!isObject(item)) return null;
          const { number, title, label, lines } = item;
          if (!text(number, 20) || !text(title, 200) || !text(label, 40)) return null;
          if (!Array.isArray(lines) || lines.length > 100 || !lines.every((line) => text(line, 500))) return null;
          return { number, title, label, lines };
        };
        const { live, order } = value;
        let read: RemoteLive | null = null;
        if (live !== null) {
          const shown = isObject(live) ? slide(live) : null;
          if (!shown || !isObject(live) || !whole(live.hymnId, 1, Number.MAX_SAFE_INTEGER) || typeof live.black !== "boolean") {
            return { error: "remote-live: live is not a live slide" };
          }
          const next = live.next === null ? null : slide(live.next);
          if (live.next !== null && !next) return { error: "remote-live: live.next is not a slide" };
          read = { hymnId: live.hymnId as number, ...shown, black: live.black, next };
        }
        if (!Array.isArray(order) || order.length > 200) return { error: "remote-live: order is not a list of at most 200 hymns" };
        const entries: RemoteOrderEntry[] = [];
        for (const entry of order) {
          if (!isObject(entry) || !whole(entry.id, 1, Number.MAX_SAFE_INTEGER) || !text(entry.number, 20) || !text(entry.title, 200)) {
            return { error: "remote-live: an entry of the order is not a hymn" };
          }
          entries.push({ id: entry.id as number, number: entry.number, title: entry.title });
        }
        return { message: { type, live: read, order: entries } };
      }
      default:
        return { error: `unknown message type ${JSON.stringify(type)}` };
    }
  };
  (window as unknown as { __readHostMessage: typeof read }).__readHostMessage = read;
  // As the host tells the pages apart: the audience window's page only asks for the live state,
  // and only it may.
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
  const announce = () => {
    sessionStorage.setItem("fake-host", JSON.stringify({ ...host, sent: [] }));
    queueMicrotask(() => window.dispatchEvent(new CustomEvent("orvanel-host", { detail: { type: "own-hymns", ...host.folder } })));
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
    if (!entry) throw new Error("unknown-file");
    return entry;
  };
  const ownHymns = (message: HostMessage): unknown => {
    const { folder } = host;
    switch (message.type) {
      case "own-hymns":
        // As its JSON text, as the host answers it.
        return JSON.stringify(folder);
      case "own-hymn-ids":
        return JSON.stringify({ ids: folder.hymns.map((entry) => entry.id) });
      case "save-hymn": {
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
        announce();
        return { handle: entry.handle, id: entry.id };
      }
      case "delete-hymn": {
        const entry = hymnFile(message.handle!);
        const gone: TrashEntry = { trash: host.nextHandle++, title: entry.hymn.title, file: fileName(entry.file.replace(/\.xml$/, ""), folder.trash.map((t) => t.file)), deleted: Date.now() };
        host.folder = { ...folder, hymns: marked(folder.hymns.filter((item) => item !== entry)), trash: [...folder.trash, gone] };
        trashed.set(gone.trash, entry);
        announce();
        return { trash: gone.trash };
      }
      case "restore-hymn": {
        const gone = folder.trash.find((item) => item.trash === message.trash);
        const entry = trashed.get(message.trash!);
        if (!gone || !entry) throw new Error("unknown-file");
        const back: OwnHymnEntry = { ...entry, handle: host.nextHandle++, file: fileName(entry.file.replace(/\.xml$/, ""), folder.hymns.map((item) => item.file)) };
        host.folder = { ...folder, hymns: marked([...folder.hymns, back]), trash: folder.trash.filter((item) => item !== gone) };
        announce();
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
        if (moved.length > 0) announce();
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
    host.folder = { ...host.folder, hymns: marked(hymns.map((entry) => ({ ...entry, id: storeNumber(entry.hymn.identity) }))) };
    host.nextHandle = Math.max(host.nextHandle, ...hymns.map((entry) => entry.handle + 1));
    announce();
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
        if (!status.listening) throw new Error("remote-pair: the remote is off");
        const secret = Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) => byte.toString(16).padStart(2, "0")).join("");
        host.remote = {
          ...status,
          pairing: { role: message.role!, url: `${status.url}/pair#${secret}`, code: "048213", expires: Date.now() + 120_000, check: "", device: "" },
        };
        break;
      }
      case "remote-pair-cancel":
        host.remote = { ...status, pairing: null };
        break;
      case "remote-pair-accept": {
        const pairing = status.pairing;
        if (!pairing?.check) throw new Error("remote-pair-accept: no phone waits");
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
          throw new Error("Não foi possível guardar a revogação.");
        }
        break;
      }
      case "remote-live":
        host.remoteLive = { live: message.live!, order: message.order! };
        return {};
    }
    announceRemote();
    return host.remote;
  };
  (window as unknown as { __remote: (change: (host: FakeHost) => void) => void }).__remote = (change) => {
    change(host);
    announceRemote();
  };

  const reply = (message: HostMessage): unknown => {
    // Any page of the app may list the own hymns; only a main window's page may change them.
    if (message.type === "own-hymns") return ownHymns(message);
    if (message.type === "own-hymn-ids" && !audiencePage) return ownHymns(message);
    if (audiencePage !== (message.type === "audience-ready")) {
      throw new Error(audiencePage ? `${message.type}: only a main window's page may ask` : "audience-ready: only the audience page may ask");
    }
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
    if (message.type.startsWith("remote-")) return remote(message);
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
  (window as unknown as { webkit: unknown }).webkit = {
    messageHandlers: {
      orvanel: {
        postMessage(message: { type: string }) {
          host.sent.push(message);
          try {
            const parsed = read(message);
            if ("error" in parsed) throw new Error(parsed.error);
            if (parsed.message.type.startsWith("own-hymn") && host.holdOwnHymns) return new Promise(() => undefined);
            return Promise.resolve(reply(parsed.message));
          } catch (error) {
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
export function remoteAction(page: Page, action: string, more: Record<string, unknown> = {}): Promise<void> {
  return hostEvent(page, { type: "remote-action", action, ...more });
}
