// The values the application keeps between runs, read once when the shell is created and
// written through after every change. Reading and writing go through functions passed in, so
// this module stays pure; the shell passes the store's `loadStored` and `writeStored`.

import { favoritesFromStored, type Favorites } from "./favorites";
import { DEFAULT_HISTORY, historyFromStored, type HistoryEntry } from "./history";
import { DEFAULT_SERVICE, serviceFromStored, type ServiceOrder } from "./service";

/** The kept values as the shell holds them. A switch keeps the value as it was read. */
export interface StoredValues {
  readonly favorites: Favorites;
  readonly history: readonly HistoryEntry[];
  readonly searchReference: unknown;
  readonly searchLyrics: unknown;
  readonly service: ServiceOrder;
  /** The projector's monitor by name, or null for Automático. */
  readonly projectorMonitor: string | null;
}

/** The keys of the store, in the order they are read at start and written after the first render. */
export type StoredKey = keyof StoredValues;

/** Each key with the value read when the store has none (or none that parses). */
export const STORED_DEFAULTS: {
  readonly favorites: Favorites;
  readonly history: readonly number[];
  readonly searchReference: boolean;
  readonly searchLyrics: boolean;
  readonly service: ServiceOrder;
  readonly projectorMonitor: null;
} = Object.freeze({
  favorites: Object.freeze([1, 4]),
  history: DEFAULT_HISTORY,
  searchReference: true,
  searchLyrics: true,
  service: DEFAULT_SERVICE,
  projectorMonitor: null,
});

/** The keys in their reading and writing order. */
export const STORED_KEYS: readonly StoredKey[] = Object.freeze([
  "favorites",
  "history",
  "searchReference",
  "searchLyrics",
  "service",
  "projectorMonitor",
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

/** How one kept value is read: its fallback, and how the value read becomes the one held. */
export interface KeptKind<T> {
  /** What `loadStored` gives when the store has no (readable) value under the key. */
  readonly fallback: unknown;
  /** The value held in memory from the value read: repaired or converted where it needs it. */
  readonly fromStored: (value: unknown, now: () => number) => T;
}

/**
 * Every kept value by key. The shell reads each through its kind when it starts, again whenever
 * another window changes it, and again just before a change of its own is applied to it.
 */
export const KEPT: { readonly [K in StoredKey]: KeptKind<StoredValues[K]> } = Object.freeze({
  favorites: { fallback: STORED_DEFAULTS.favorites, fromStored: favoritesFromStored },
  history: { fallback: STORED_DEFAULTS.history, fromStored: historyFromStored },
  searchReference: { fallback: STORED_DEFAULTS.searchReference, fromStored: (value: unknown) => value },
  searchLyrics: { fallback: STORED_DEFAULTS.searchLyrics, fromStored: (value: unknown) => value },
  service: { fallback: STORED_DEFAULTS.service, fromStored: serviceFromStored },
  projectorMonitor: { fallback: STORED_DEFAULTS.projectorMonitor, fromStored: projectorFromStored },
});

/** The kept projector: a monitor's name; anything else (absent, empty, not a string) is Automático. */
export function projectorFromStored(stored: unknown): string | null {
  return typeof stored === "string" && stored !== "" ? stored : null;
}

/** The value held for `key` from what the store holds now. `now` stamps converted history ids. */
export function loadKept<K extends StoredKey>(key: K, read: ReadStored, now: () => number): StoredValues[K] {
  const kind: KeptKind<StoredValues[K]> = KEPT[key];
  return kind.fromStored(read(key, kind.fallback), now);
}

/**
 * Reads the values in the order "favorites", "history", "searchReference", "searchLyrics", "service",
 * "projectorMonitor".
 * `now` stamps the history's bare ids as they are converted.
 */
export function loadPreferences(read: ReadStored, now: () => number): StoredValues {
  const favorites = loadKept("favorites", read, now);
  const history = loadKept("history", read, now);
  const searchReference = loadKept("searchReference", read, now);
  const searchLyrics = loadKept("searchLyrics", read, now);
  const service = loadKept("service", read, now);
  const projectorMonitor = loadKept("projectorMonitor", read, now);
  return { favorites, history, searchReference, searchLyrics, service, projectorMonitor };
}
