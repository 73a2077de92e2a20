// Reader state: the preference store, the favourites and the reading history.
export { favoriteCount, favoritesFromStored, isFavorite, toggleFavorite } from "./favorites";
export type { Favorites } from "./favorites";
export {
  DEFAULT_HISTORY,
  HISTORY_LIMIT,
  historyFromStored,
  historyLabel,
  loadHistory,
  recordView,
  seenLabel,
} from "./history";
export type { HistoryEntry } from "./history";
export {
  STORED_DEFAULTS,
  STORED_KEYS,
  isSwitchOn,
  loadPreferences,
} from "./preferences";
export type { ReadStored, StoredKey, StoredValues } from "./preferences";
export { loadStored, writeStored } from "./storage";
export type { KeyValueStore } from "./storage";
