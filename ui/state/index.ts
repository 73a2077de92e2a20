// Reader state: the stored values (favourites, history, switches, service order) and their rules,
// pure: the store itself is ui/host/storage.ts.
export {
  DEFAULT_PASSAGE_MINIMUM,
  PASSAGE_MINIMUM_CHOICES,
  RECENT_PASSAGES,
  chosenBible,
  minimumFromStored,
  passageFromStored,
  recentFromStored,
  rememberPassage,
  samePassage,
  versionFromStored,
} from "./passages";
export type { PassageId } from "./passages";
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
  STORED_KINDS,
  MAX_STORED_DEPTH,
  MAX_STORED_LENGTH,
  STORED_DEFAULTS,
  STORED_KEYS,
  isSwitchOn,
  loadStoredValue,
  loadPreferences,
  projectorFromStored,
} from "./preferences";
export type { StoredKind, ReadStored, StoredKey, StoredValues } from "./preferences";
export {
  DEFAULT_SERVICE,
  DEFAULT_SERVICE_ABSENT,
  absentFromStored,
  isInService,
  listedService,
  moveByInService,
  moveInService,
  moveNextTo,
  serviceFromStored,
  serviceNeighbours,
  toggleService,
} from "./service";
export type { Listed, ServiceOrder, StoredAbsent } from "./service";
export {
  DEFAULT_SERVICE_PASSAGES,
  bibleNameFromStored,
  keptPassages,
  passageEntryId,
  servicePassageFromStored,
  servicePassagesFromStored,
} from "./servicePassages";
export type { BibleName, ServicePassage } from "./servicePassages";
