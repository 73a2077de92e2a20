// The values the application keeps between runs, read once when the shell is created and
// written through after every change. Reading and writing go through functions passed in, so
// this module stays pure; the shell's hooks (usePreferences, useStored) pass the store's `loadStored`
// and `writeStored`.

import { DEFAULT_PASSAGE_MINIMUM, minimumFromStored, recentFromStored, versionFromStored, type PassageId } from "./passages";
import { favoritesFromStored, type Favorites } from "./favorites";
import { DEFAULT_HISTORY, historyFromStored, type HistoryEntry } from "./history";
import { DEFAULT_SERVICE, DEFAULT_SERVICE_ABSENT, absentFromStored, serviceFromStored, type ServiceOrder, type StoredAbsent } from "./service";
import { DEFAULT_SERVICE_PASSAGES, servicePassagesFromStored, type ServicePassage } from "./servicePassages";

/** The stored values as the shell holds them. A switch keeps the value as it was read. */
export interface StoredValues {
  readonly favorites: Favorites;
  readonly history: readonly HistoryEntry[];
  readonly searchReference: unknown;
  readonly searchLyrics: unknown;
  readonly service: ServiceOrder;
  /** The projector's monitor by name, or null for Automático. */
  readonly projectorMonitor: string | null;
  /** What an opened service file said of the entries of the order this computer lacks. */
  readonly serviceAbsent: readonly StoredAbsent[];
  /** "Registar utilização": whether the hymns presented are counted for the licence report. */
  readonly usageLog: unknown;
  /** The Bible read ("Versão"), by its file; null for the first installed. */
  readonly bibleVersion: string | null;
  /** The passages shown last, newest first. */
  readonly biblePassages: readonly PassageId[];
  /** The smallest a passage is projected at, in px at a 1080-px-high stage. */
  readonly passageMinimum: number;
  /** The Bible passages of the service order, each by the id that stands in its place there. */
  readonly servicePassages: readonly ServicePassage[];
  /** "Segunda versão": the Bible read beside "Versão", by its file; null for none. */
  readonly bibleSecond: string | null;
}

/**
 * The keys of the store, in the order they are read at start and (those whose kind says so)
 * written after the first render.
 */
export type StoredKey = keyof StoredValues;

/** Each key with the value read when the store has none (or none that parses). */
export const STORED_DEFAULTS: {
  readonly favorites: Favorites;
  readonly history: readonly number[];
  readonly searchReference: boolean;
  readonly searchLyrics: boolean;
  readonly service: ServiceOrder;
  readonly projectorMonitor: null;
  readonly serviceAbsent: readonly StoredAbsent[];
  readonly usageLog: boolean;
  readonly bibleVersion: null;
  readonly biblePassages: readonly PassageId[];
  readonly passageMinimum: number;
  readonly servicePassages: readonly ServicePassage[];
  readonly bibleSecond: null;
} = Object.freeze({
  favorites: Object.freeze([1, 4]),
  history: DEFAULT_HISTORY,
  searchReference: true,
  searchLyrics: true,
  service: DEFAULT_SERVICE,
  projectorMonitor: null,
  serviceAbsent: DEFAULT_SERVICE_ABSENT,
  usageLog: true,
  bibleVersion: null,
  biblePassages: Object.freeze([]),
  passageMinimum: DEFAULT_PASSAGE_MINIMUM,
  servicePassages: DEFAULT_SERVICE_PASSAGES,
  bibleSecond: null,
});

/** The keys in their reading and writing order. */
export const STORED_KEYS: readonly StoredKey[] = Object.freeze([
  "favorites",
  "history",
  "searchReference",
  "searchLyrics",
  "service",
  "projectorMonitor",
  "serviceAbsent",
  "usageLog",
  "bibleVersion",
  "biblePassages",
  "passageMinimum",
  "servicePassages",
  "bibleSecond",
]);

/** Reads one key with its default: the store's `loadStored`. */
export type ReadStored = (key: string, defaultValue: unknown) => unknown;

/**
 * Whether a switch is on. The stored value is used unchecked: false, null, 0 and "" are off and
 * every other JSON value is on, which over JSON values is exactly JavaScript truthiness.
 */
export function isSwitchOn(value: unknown): boolean {
  return Boolean(value);
}

/** How one stored value is read: its fallback, and how the value read becomes the one held. */
export interface StoredKind<T> {
  /** What `loadStored` gives when the store has no (readable) value under the key. */
  readonly fallback: unknown;
  /** The value held in memory from the value read: repaired or converted where it needs it. */
  readonly fromStored: (value: unknown, now: () => number) => T;
  /**
   * Whether the first render writes the value back, so that a default or a repair reaches the
   * store at once; not for the Bible's values, which a church without a Bible never sets.
   */
  readonly writeAtStart: boolean;
}

/**
 * Every stored value by key. The shell reads each through its kind when it starts, again whenever
 * another window changes it, and again just before a change of its own is applied to it.
 */
export const STORED_KINDS: { readonly [K in StoredKey]: StoredKind<StoredValues[K]> } = Object.freeze({
  favorites: { fallback: STORED_DEFAULTS.favorites, fromStored: favoritesFromStored, writeAtStart: true },
  history: { fallback: STORED_DEFAULTS.history, fromStored: historyFromStored, writeAtStart: true },
  searchReference: { fallback: STORED_DEFAULTS.searchReference, fromStored: (value: unknown) => value, writeAtStart: true },
  searchLyrics: { fallback: STORED_DEFAULTS.searchLyrics, fromStored: (value: unknown) => value, writeAtStart: true },
  service: { fallback: STORED_DEFAULTS.service, fromStored: serviceFromStored, writeAtStart: true },
  projectorMonitor: { fallback: STORED_DEFAULTS.projectorMonitor, fromStored: projectorFromStored, writeAtStart: true },
  serviceAbsent: { fallback: STORED_DEFAULTS.serviceAbsent, fromStored: absentFromStored, writeAtStart: true },
  usageLog: { fallback: STORED_DEFAULTS.usageLog, fromStored: (value: unknown) => value, writeAtStart: true },
  bibleVersion: { fallback: STORED_DEFAULTS.bibleVersion, fromStored: versionFromStored, writeAtStart: false },
  biblePassages: { fallback: STORED_DEFAULTS.biblePassages, fromStored: recentFromStored, writeAtStart: false },
  passageMinimum: { fallback: STORED_DEFAULTS.passageMinimum, fromStored: minimumFromStored, writeAtStart: false },
  servicePassages: { fallback: STORED_DEFAULTS.servicePassages, fromStored: servicePassagesFromStored, writeAtStart: false },
  bibleSecond: { fallback: STORED_DEFAULTS.bibleSecond, fromStored: versionFromStored, writeAtStart: false },
});

/** The stored projector: a monitor's name; anything else (absent, empty, not a string) is Automático. */
export function projectorFromStored(stored: unknown): string | null {
  return typeof stored === "string" && stored !== "" ? stored : null;
}

/**
 * The longest compact JSON text, in UTF-16 code units (1 MiB), that a stored value may take. The
 * application never writes a thousandth of it: the favourites and the order name each hymn once at
 * most, the history holds eight entries.
 */
export const MAX_STORED_LENGTH = 1_048_576;

/**
 * The deepest nesting of arrays and objects a stored value may have. The application writes two
 * levels at most (the history: an array of entries); the serializer gives up somewhere past a few
 * thousand levels, at a depth that depends on the engine and its stack, and in the web view it
 * takes seconds to do so, so the limit is set far below that rather than found by trying.
 */
export const MAX_STORED_DEPTH = 32;

/** Whether `value` holds arrays or objects nested more than `limit` levels deep; without recursion. */
function nestedDeeperThan(value: unknown, limit: number): boolean {
  const pending: [node: object, depth: number][] = [];
  if (typeof value === "object" && value !== null) pending.push([value, 1]);
  for (let next = pending.pop(); next !== undefined; next = pending.pop()) {
    const [node, depth] = next;
    if (depth > limit) return true;
    for (const child of Array.isArray(node) ? (node as unknown[]) : Object.values(node)) {
      if (typeof child === "object" && child !== null) pending.push([child, depth + 1]);
    }
  }
  return false;
}

/**
 * Whether `value` can be written back as it was read. Held as read, a value nested too deep for
 * the serializer, or one longer than {@link MAX_STORED_LENGTH}, which did not come from the
 * application and would slow every use of it, would turn saving off at every start: its write at
 * the first render throws, or the store refuses it.
 */
function canBeStored(value: unknown): boolean {
  // Each element takes a character and a comma at least: a longer array need not be serialized.
  if (Array.isArray(value) && value.length > MAX_STORED_LENGTH / 2) return false;
  if (nestedDeeperThan(value, MAX_STORED_DEPTH)) return false;
  try {
    const text = JSON.stringify(value);
    return text === undefined || text.length <= MAX_STORED_LENGTH;
  } catch {
    return false;
  }
}

/**
 * The value held for `key` from what the store holds now: a value that cannot be written back
 * gives the key's fallback, as a text that does not parse does. `now` stamps converted history ids.
 */
export function loadStoredValue<K extends StoredKey>(key: K, read: ReadStored, now: () => number): StoredValues[K] {
  const kind: StoredKind<StoredValues[K]> = STORED_KINDS[key];
  const value = read(key, kind.fallback);
  return kind.fromStored(canBeStored(value) ? value : kind.fallback, now);
}

/**
 * Reads the values in the order "favorites", "history", "searchReference", "searchLyrics", "service",
 * "projectorMonitor", "serviceAbsent", "usageLog", then the Bible's three, the order's passages and
 * the second version.
 * `now` stamps the history's bare ids as they are converted.
 */
export function loadPreferences(read: ReadStored, now: () => number): StoredValues {
  const favorites = loadStoredValue("favorites", read, now);
  const history = loadStoredValue("history", read, now);
  const searchReference = loadStoredValue("searchReference", read, now);
  const searchLyrics = loadStoredValue("searchLyrics", read, now);
  const service = loadStoredValue("service", read, now);
  const projectorMonitor = loadStoredValue("projectorMonitor", read, now);
  const serviceAbsent = loadStoredValue("serviceAbsent", read, now);
  const usageLog = loadStoredValue("usageLog", read, now);
  const bibleVersion = loadStoredValue("bibleVersion", read, now);
  const biblePassages = loadStoredValue("biblePassages", read, now);
  const passageMinimum = loadStoredValue("passageMinimum", read, now);
  const servicePassages = loadStoredValue("servicePassages", read, now);
  const bibleSecond = loadStoredValue("bibleSecond", read, now);
  return { favorites, history, searchReference, searchLyrics, service, projectorMonitor, serviceAbsent, usageLog, bibleVersion, biblePassages, passageMinimum, servicePassages, bibleSecond };
}
