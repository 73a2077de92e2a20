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
  KEPT,
  STORED_DEFAULTS,
  STORED_KEYS,
  isSwitchOn,
  loadKept,
  loadPreferences,
  projectorFromStored,
} from "./preferences";
export type { KeptKind, ReadStored, StoredKey, StoredValues } from "./preferences";
export { loadStored, onStoreFailure, storeKeepsNothing, watchStored, writeStored } from "./storage";
export type { KeyValueStore } from "./storage";
export {
  DEFAULT_SERVICE,
  isInService,
  listedService,
  moveByInService,
  moveInService,
  moveNextTo,
  serviceFromStored,
  serviceNeighbours,
  toggleService,
} from "./service";
export type { Listed, ServiceOrder } from "./service";
