// The one module that touches the web view's key/value store. Every access is wrapped: reading a
// store that is disabled can throw, and so can merely naming `localStorage` in some engines.

/** The two operations of the store that the application uses. */
export interface KeyValueStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

/** Where the store comes from; naming `localStorage` is itself a call that may throw. */
type StoreSource = () => KeyValueStore | undefined;

const webViewStore: StoreSource = () => globalThis.localStorage;
let storeSource: StoreSource = webViewStore;

/**
 * Makes every later read and write go to the store that `source` gives, for tests. The source is
 * called at each access, inside the same guard as the web view's own, so a test can stand in a
 * small fake, no store at all (`() => undefined`), or a store that throws when it is named.
 * Tests undo it with {@link restoreWebViewStore}.
 */
export function replaceStore(source: StoreSource): void {
  storeSource = source;
}

/** Goes back to the web view's own store after {@link replaceStore}. */
export function restoreWebViewStore(): void {
  storeSource = webViewStore;
}

/**
 * The value stored under `key`, parsed as JSON, whatever its type; `defaultValue` when the key is
 * absent, its text is empty or not JSON, or the store cannot be read. Nothing is shown or logged.
 */
export function loadStored(key: string, defaultValue: unknown): unknown {
  let text: string | null | undefined;
  try {
    text = storeSource()?.getItem(key);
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
    storeSource()?.setItem(key, JSON.stringify(value));
  } catch {
    // Dropped on purpose; see above.
  }
}
