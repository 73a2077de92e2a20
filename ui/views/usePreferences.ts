import { useCallback, useState } from "preact/hooks";
import { loadStored } from "../host/storage";
import { loadPreferences, type StoredValues } from "../state";
import { useStored } from "./useStored";

/** A change to one stored value, applied to the value as the store holds it now. */
type Change<T> = (apply: (current: T) => T) => void;

/** The stored values as the shell holds them, each with the change that writes it through. */
export interface Preferences extends StoredValues {
  readonly changeFavorites: Change<StoredValues["favorites"]>;
  readonly changeHistory: Change<StoredValues["history"]>;
  readonly changeSearchReference: Change<StoredValues["searchReference"]>;
  readonly changeSearchLyrics: Change<StoredValues["searchLyrics"]>;
  readonly changeService: Change<StoredValues["service"]>;
  readonly changeServiceAbsent: Change<StoredValues["serviceAbsent"]>;
  /** Stores a choice of projector monitor (null for Automático). */
  readonly storeProjectorMonitor: (name: string | null) => void;
  readonly changeUsageLog: Change<StoredValues["usageLog"]>;
  readonly changeBibleVersion: Change<StoredValues["bibleVersion"]>;
  readonly changeBiblePassages: Change<StoredValues["biblePassages"]>;
  readonly changePassageMinimum: Change<StoredValues["passageMinimum"]>;
  readonly changeServicePassages: Change<StoredValues["servicePassages"]>;
  readonly changeBibleSecond: Change<StoredValues["bibleSecond"]>;
}

/**
 * The stored values, read once when the shell is created. Each is written back after the first
 * render in the order its hook is called here, which is the store's key order (see useStored).
 */
export function usePreferences(): Preferences {
  const [loaded] = useState(() => loadPreferences(loadStored, Date.now));
  const [favorites, changeFavorites] = useStored("favorites", loaded.favorites);
  const [history, changeHistory] = useStored("history", loaded.history);
  const [searchReference, changeSearchReference] = useStored("searchReference", loaded.searchReference);
  const [searchLyrics, changeSearchLyrics] = useStored("searchLyrics", loaded.searchLyrics);
  const [service, changeService] = useStored("service", loaded.service);
  const [projectorMonitor, changeProjectorMonitor] = useStored("projectorMonitor", loaded.projectorMonitor);
  const [serviceAbsent, changeServiceAbsent] = useStored("serviceAbsent", loaded.serviceAbsent);
  const [usageLog, changeUsageLog] = useStored("usageLog", loaded.usageLog);
  const storeProjectorMonitor = useCallback((name: string | null) => changeProjectorMonitor(() => name), [changeProjectorMonitor]);
  const [bibleVersion, changeBibleVersion] = useStored("bibleVersion", loaded.bibleVersion);
  const [biblePassages, changeBiblePassages] = useStored("biblePassages", loaded.biblePassages);
  const [passageMinimum, changePassageMinimum] = useStored("passageMinimum", loaded.passageMinimum);
  const [servicePassages, changeServicePassages] = useStored("servicePassages", loaded.servicePassages);
  const [bibleSecond, changeBibleSecond] = useStored("bibleSecond", loaded.bibleSecond);
  return {
    favorites,
    changeFavorites,
    history,
    changeHistory,
    searchReference,
    changeSearchReference,
    searchLyrics,
    changeSearchLyrics,
    service,
    changeService,
    projectorMonitor,
    storeProjectorMonitor,
    serviceAbsent,
    changeServiceAbsent,
    usageLog,
    changeUsageLog,
    bibleVersion,
    changeBibleVersion,
    biblePassages,
    changeBiblePassages,
    passageMinimum,
    changePassageMinimum,
    servicePassages,
    changeServicePassages,
    bibleSecond,
    changeBibleSecond,
  };
}
