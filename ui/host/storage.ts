// The one module that touches the web view's key/value store and its `storage` event; it lives
// beside the bridge, with the other ways out of the document, so that the stored values' rules
// (ui/state) stay pure. Every access is wrapped: reading a store that is disabled can throw, and so
// can merely naming `localStorage` in some engines.

import { MAX_STORED_LENGTH } from "../state";

/** The operations of the store that the application uses. */
export interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** Where the store comes from; naming `localStorage` is itself a call that may throw. */
type StoreSource = () => KeyValueStore | undefined;

const webViewStore: StoreSource = () => globalThis.localStorage;
let storeSource: StoreSource = webViewStore;

declare global {
  /**
   * Set by the host, before the document's own script runs, when it found at start that the web
   * view's data folder cannot be written: the store then works for the run and keeps nothing.
   */
  var orvanelStoreUnwritable: boolean | undefined;
}

/** Whether this run has seen that the store keeps nothing: a read or a write that threw. */
let failed = false;
const troubleListeners = new Set<() => void>();

function noteFailure(): void {
  if (failed) return;
  failed = true;
  for (const listener of [...troubleListeners]) listener();
}

/**
 * Makes every later read and write go to the store that `source` gives, for tests. The source is
 * called at each access, inside the same guard as the web view's own, so a test can stand in a
 * small fake, no store at all (`() => undefined`), or a store that throws when it is named.
 * Tests undo it with {@link restoreWebViewStore}.
 */
export function replaceStore(source: StoreSource): void {
  storeSource = source;
  failed = false;
}

/** Goes back to the web view's own store after {@link replaceStore}. */
export function restoreWebViewStore(): void {
  storeSource = webViewStore;
  failed = false;
}

/**
 * The value stored under `key`, parsed as JSON, whatever its type; `defaultValue` when the key is
 * absent, its text is empty or not JSON, or the store cannot be read. A store that cannot be read
 * (or is not there at all) will not keep anything either, which {@link storeKeepsNothing} then says.
 *
 * A text longer than any stored value may be (`MAX_STORED_LENGTH`) gives the default too, unparsed,
 * and is removed at once. Its key is written again at the first render anyway; but the web view
 * refuses any write after which the origin is still over its quota (5 MB), even one that shrinks a
 * value, so two such texts left by another program would otherwise refuse each other's
 * replacement, and nothing would be stored on any start.
 */
export function loadStored(key: string, defaultValue: unknown): unknown {
  let text: string | null | undefined;
  try {
    const store = storeSource();
    if (store === undefined) noteFailure();
    text = store?.getItem(key);
  } catch {
    noteFailure();
    return defaultValue;
  }
  if (text === null || text === undefined || text === "") return defaultValue;
  if (text.length > MAX_STORED_LENGTH) {
    try {
      storeSource()?.removeItem(key);
    } catch {
      // The write of the default at the first render will say whether the store still works.
    }
    return defaultValue;
  }
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return defaultValue;
  }
}

/**
 * Writes `value` under `key` in compact JSON. A write the store refuses (no room, store disabled)
 * is dropped: the value in memory stays authoritative and the application keeps working for this
 * run, and the refusal is noted for {@link storeKeepsNothing}, so that the user is told once.
 */
export function writeStored(key: string, value: unknown): void {
  try {
    const store = storeSource();
    if (store === undefined) noteFailure();
    store?.setItem(key, JSON.stringify(value));
  } catch {
    noteFailure();
  }
}

/**
 * Whether the changes of this run will not be stored: the host found the data folder unwritable at
 * start, or the store refused a read or a write. Once true it stays true for the run.
 */
export function storeKeepsNothing(): boolean {
  let hostSaysSo = false;
  try {
    hostSaysSo = globalThis.orvanelStoreUnwritable === true;
  } catch {
    // A global that throws when read says nothing.
  }
  return hostSaysSo || failed;
}

/** Calls `listener` when the store first refuses a read or a write; returns the unsubscription. */
export function onStoreFailure(listener: () => void): () => void {
  troubleListeners.add(listener);
  return () => troubleListeners.delete(listener);
}

/**
 * Calls `listener` with the key whenever another window of the app changes the store (`null` when
 * it was cleared), as the web view's `storage` event tells it; returns the unsubscription. The
 * event never comes for this window's own writes.
 */
export function watchStored(listener: (key: string | null) => void): () => void {
  const onStorage = (event: StorageEvent) => listener(event.key);
  try {
    globalThis.addEventListener("storage", onStorage);
  } catch {
    return () => undefined;
  }
  return () => {
    try {
      globalThis.removeEventListener("storage", onStorage);
    } catch {
      // Nothing was listening.
    }
  };
}
