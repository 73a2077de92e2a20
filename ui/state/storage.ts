// The one module that touches the web view's key/value store. Every access is wrapped: reading a
// store that is disabled can throw, and so can merely naming `localStorage` in some engines.

/** The two operations of the store that the application uses. */
export interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

let injected: KeyValueStore | undefined;

/**
 * Replaces the store for tests (a small fake), or restores the web view's own with `undefined`.
 */
export function useStore(store: KeyValueStore | undefined): void {
  injected = store;
}

function currentStore(): KeyValueStore | undefined {
  return injected ?? globalThis.localStorage;
}

/**
 * The value stored under `key`, parsed as JSON, whatever its type; `defaultValue` when the key is
 * absent, its text is empty or not JSON, or the store cannot be read. Nothing is shown or logged.
 */
export function loadStored(key: string, defaultValue: unknown): unknown {
  let text: string | null | undefined;
  try {
    text = currentStore()?.getItem(key);
  } catch {
    return defaultValue;
  }
  if (text === null || text === undefined || text === "") return defaultValue;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return defaultValue;
  }
}

/**
 * Writes `value` under `key` in compact JSON. A write the store refuses (no room, store disabled)
 * is dropped: the value in memory stays authoritative, the application keeps working for this
 * run, and the next change of the value tries again. There is nothing useful to tell the user.
 */
export function writeStored(key: string, value: unknown): void {
  try {
    currentStore()?.setItem(key, JSON.stringify(value));
  } catch {
    // Dropped on purpose; see above.
  }
}
