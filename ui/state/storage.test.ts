import { afterEach, describe, expect, it } from "vitest";
import { loadStored, replaceStore, restoreWebViewStore, writeStored, type KeyValueStore } from "./storage";

/** A store holding `items`; reads and writes can be made to throw, as a disabled store does. */
function fakeStore(items: Record<string, string> = {}, fails: { read?: boolean; write?: boolean } = {}) {
  const writes: [string, string][] = [];
  const store: KeyValueStore = {
    getItem(key) {
      if (fails.read) throw new DOMException("denied", "SecurityError");
      return Object.hasOwn(items, key) ? items[key]! : null;
    },
    setItem(key, value) {
      if (fails.write) throw new DOMException("full", "QuotaExceededError");
      writes.push([key, value]);
      items[key] = value;
    },
  };
  return { store, items, writes };
}

afterEach(restoreWebViewStore);

describe("loadStored", () => {
  it.each<[string, string | undefined, unknown]>([
    ["an absent key gives the default", undefined, "default"],
    ["an empty text gives the default", "", "default"],
    ["text that is not JSON gives the default", "1,4", "default"],
    ["a lone space is not JSON either", " ", "default"],
    ["an array is returned as parsed", "[1,4,4]", [1, 4, 4]],
    ["an empty array is kept, not replaced", "[]", []],
    ["white space around the value is accepted", " \n[2] ", [2]],
    ["a value of another type is returned unchecked", '{"a":1}', { a: 1 }],
    ["a stored false is false, not the default", "false", false],
    ["a stored null is null, not the default", "null", null],
    ["a stored zero is zero", "0", 0],
  ])("%s", (_name, text, expected) => {
    const { store } = fakeStore(text === undefined ? {} : { key: text });
    replaceStore(() => store);
    expect(loadStored("key", "default")).toEqual(expected);
  });

  it("gives the default when the store throws on read", () => {
    const { store } = fakeStore({ key: "[1]" }, { read: true });
    replaceStore(() => store);
    expect(loadStored("key", [1, 4])).toEqual([1, 4]);
  });

  it.each<[string, () => KeyValueStore | undefined]>([
    ["there is no store at all", () => undefined],
    [
      "merely naming the store throws",
      () => {
        throw new DOMException("storage is disabled", "SecurityError");
      },
    ],
  ])("falls back to defaults and drops writes when %s", (_name, source) => {
    replaceStore(source);
    expect(loadStored("key", true)).toBe(true);
    expect(() => writeStored("key", false)).not.toThrow();
  });
});

describe("writeStored", () => {
  it("writes compact JSON under the key", () => {
    const { store, writes } = fakeStore();
    replaceStore(() => store);
    writeStored("history", [{ id: 3, timestamp: 1_700_000_000_000 }]);
    writeStored("favorites", [1, 4]);
    writeStored("searchLyrics", false);
    expect(writes).toEqual([
      ["history", '[{"id":3,"timestamp":1700000000000}]'],
      ["favorites", "[1,4]"],
      ["searchLyrics", "false"],
    ]);
  });

  it("swallows a write the store refuses", () => {
    const { store, items } = fakeStore({ favorites: "[1]" }, { write: true });
    replaceStore(() => store);
    expect(() => writeStored("favorites", [1, 2])).not.toThrow();
    expect(items.favorites).toBe("[1]");
  });
});
