// The four values the application keeps between runs, read once when the shell is created and
// written through after every change. Reading and writing go through functions passed in, so
// this module stays pure; the shell passes the store's `loadStored` and `writeStored`.

import { favoritesFromStored, type Favorites } from "./favorites";
import { DEFAULT_HISTORY, loadHistory, type HistoryEntry } from "./history";

/** The kept values as the shell holds them. A switch keeps the value as it was read. */
export interface StoredValues {
  readonly favorites: Favorites;
  readonly history: readonly HistoryEntry[];
  readonly searchReference: unknown;
  readonly searchLyrics: unknown;
}

/** The keys of the store, in the order they are read at start and written after the first render. */
export type StoredKey = keyof StoredValues;

/** Each key with the value read when the store has none (or none that parses). */
export const STORED_DEFAULTS: {
  readonly favorites: Favorites;
  readonly history: readonly number[];
  readonly searchReference: boolean;
  readonly searchLyrics: boolean;
} = Object.freeze({
  favorites: Object.freeze([1, 4]),
  history: DEFAULT_HISTORY,
  searchReference: true,
  searchLyrics: true,
});

/** The keys in their reading and writing order. */
export const STORED_KEYS: readonly StoredKey[] = Object.freeze(["favorites", "history", "searchReference", "searchLyrics"]);

/** Reads one key with its default: the store's `loadStored`. */
export type ReadStored = (key: string, defaultValue: unknown) => unknown;

/**
 * Whether a switch is on. The stored value is used unchecked: false, null, 0 and "" are off and
 * every other JSON value is on, which over JSON values is exactly JavaScript truthiness.
 */
export function isSwitchOn(value: unknown): boolean {
  return Boolean(value);
}

/**
 * Reads the four values in the order "favorites", "history", "searchReference", "searchLyrics".
 * `now` stamps the history's bare ids as they are converted.
 */
export function loadPreferences(read: ReadStored, now: () => number): StoredValues {
  const favorites = favoritesFromStored(read("favorites", STORED_DEFAULTS.favorites));
  const history = loadHistory(read, now);
  const searchReference = read("searchReference", STORED_DEFAULTS.searchReference);
  const searchLyrics = read("searchLyrics", STORED_DEFAULTS.searchLyrics);
  return { favorites, history, searchReference, searchLyrics };
}
