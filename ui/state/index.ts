// Reader state: the kept values (favourites, history, switches, service order) and their rules,
// pure: the store itself is ui/host/storage.ts.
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
  MAX_KEPT_DEPTH,
  MAX_KEPT_LENGTH,
  STORED_DEFAULTS,
  STORED_KEYS,
  isSwitchOn,
  loadKept,
  loadPreferences,
  projectorFromStored,
} from "./preferences";
export type { KeptKind, ReadStored, StoredKey, StoredValues } from "./preferences";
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
