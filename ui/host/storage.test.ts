import { afterEach, describe, expect, it } from "vitest";
import { STORED_KEYS, STORED_KINDS, loadPreferences } from "../state";
import { loadStored, replaceStore, restoreWebViewStore, storeKeepsNothing, writeStored, type KeyValueStore } from "./storage";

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
    removeItem(key) {
      delete items[key];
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

const NOW = 1_750_000_000_000;

/** Texts another program could leave: an array nested 100,000 deep, and 5 MiB of zeros. */
const DEEP = "[".repeat(100_000) + "]".repeat(100_000);
const FIVE_MIB_OF_ZEROS = `[${new Array<string>(5 * 2 ** 19).fill("0").join(",")}]`;
const DEFAULT_HISTORY_STORED = `[{"id":1,"timestamp":${NOW}},{"id":3,"timestamp":${NOW}},{"id":5,"timestamp":${NOW}}]`;

/**
 * A store over `items` that records every read, write and removal, in order. Like the web view's,
 * it refuses any write after which its texts would take more than `quota` characters in all, even
 * a write that makes a text shorter.
 */
function recordingStore(items: Record<string, string>, quota = Infinity) {
  const log: string[] = [];
  const size = () => Object.values(items).reduce((sum, text) => sum + text.length, 0);
  const store: KeyValueStore = {
    getItem(key) {
      log.push(`read ${key}`);
      return Object.hasOwn(items, key) ? items[key]! : null;
    },
    setItem(key, value) {
      if (size() - (items[key]?.length ?? 0) + value.length > quota) throw new DOMException("over quota", "QuotaExceededError");
      log.push(`write ${key} ${value.length > 1000 ? `${value.length} characters` : value}`);
      items[key] = value;
    },
    removeItem(key) {
      log.push(`remove ${key}`);
      delete items[key];
    },
  };
  return { store, items, log };
}

/** Starts the way the shell does: read the stored values, then write each back, in the key order. */
function startWith(items: Record<string, string>, quota?: number) {
  const recording = recordingStore(items, quota);
  replaceStore(() => recording.store);
  const values = loadPreferences(loadStored, () => NOW);
  for (const key of STORED_KEYS) if (STORED_KINDS[key].writeAtStart) writeStored(key, values[key]);
  return { values, keepsNothing: storeKeepsNothing(), ...recording };
}

describe("a start against the store", () => {
  it("removes texts too long to keep as it reads them, so that a store over its quota takes their defaults", () => {
    // The web view's quota is 5 MB: 2.5 million characters of UTF-16.
    const { items, log, keepsNothing } = startWith({ favorites: FIVE_MIB_OF_ZEROS, service: FIVE_MIB_OF_ZEROS, searchLyrics: "false" }, 2_500_000);
    expect(log.slice(0, 7)).toEqual([
      "read favorites",
      "remove favorites",
      "read history",
      "read searchReference",
      "read searchLyrics",
      "read service",
      "remove service",
    ]);
    expect(items).toEqual({
      favorites: "[1,4]",
      history: DEFAULT_HISTORY_STORED,
      searchReference: "true",
      searchLyrics: "false",
      service: "[]",
      projectorMonitor: "null",
      serviceAbsent: "[]",
      usageLog: "true",
    });
    expect(keepsNothing, "the store keeps nothing").toBe(false);
  });

  it("reads the keys in order, then writes the defaults of those kept from the start in that order on a first run", () => {
    const { values, log } = startWith({});
    expect(values).toEqual({
      favorites: [1, 4],
      history: [
        { id: 1, timestamp: NOW },
        { id: 3, timestamp: NOW },
        { id: 5, timestamp: NOW },
      ],
      searchReference: true,
      searchLyrics: true,
      service: [],
      projectorMonitor: null,
      serviceAbsent: [],
      usageLog: true,
      bibleVersion: null,
      biblePassages: [],
      passageMinimum: 28,
      servicePassages: [],
      bibleSecond: null,
    });
    expect(log).toEqual([
      "read favorites",
      "read history",
      "read searchReference",
      "read searchLyrics",
      "read service",
      "read projectorMonitor",
      "read serviceAbsent",
      "read usageLog",
      "read bibleVersion",
      "read biblePassages",
      "read passageMinimum",
      "read servicePassages",
      "read bibleSecond",
      "write favorites [1,4]",
      `write history ${DEFAULT_HISTORY_STORED}`,
      "write searchReference true",
      "write searchLyrics true",
      "write service []",
      "write projectorMonitor null",
      "write serviceAbsent []",
      "write usageLog true",
    ]);
  });

  it.each<[string, Record<string, string>, Record<string, string>]>([
    ["keeps a stored empty favourites list", { favorites: "[]" }, { favorites: "[]" }],
    ["replaces favourites that are not JSON with the default", { favorites: "1,4" }, { favorites: "[1,4]" }],
    ["makes favourites that are not an array empty", { favorites: '{"1":true}' }, { favorites: "[]" }],
    ["rewrites stored values compactly", { favorites: "[ 2, 2 ]", searchLyrics: " false " }, { favorites: "[2,2]", searchLyrics: "false" }],
    ["writes a switch back as it was read", { searchReference: '"no"', searchLyrics: "0", usageLog: "false" }, { searchReference: '"no"', searchLyrics: "0", usageLog: "false" }],
    ["stores a legacy history as entries", { history: "[2,7]" }, { history: `[{"id":2,"timestamp":${NOW}},{"id":7,"timestamp":${NOW}}]` }],
    ["stores a history that is not an array as empty", { history: "5" }, { history: "[]" }],
    ["repairs the service order", { service: '[3, "3", 2.5, 3, 79, 1]' }, { service: "[3,79,1]" }],
    ["empties a service order that is not JSON", { service: "3,1" }, { service: "[]" }],
    ["keeps only the service order's hymn ids", { service: "[1e300,3,0,-2,9007199254740992,9007199254740991,2.5,5]" }, { service: "[3,9007199254740991,5]" }],
    ["keeps a projector chosen by name", { projectorMonitor: '"HDMI-1"' }, { projectorMonitor: '"HDMI-1"' }],
    ["makes a projector that names no monitor Automático", { projectorMonitor: '{"name":"HDMI-1"}' }, { projectorMonitor: "null" }],
    [
      "keeps the order's absent entries that name their place, once each, dropping the others",
      { serviceAbsent: '[{"id":7,"identity":"colecao:7","number":"7","title":"Sete"},{"id":7,"identity":"x","number":"","title":""},{"id":0,"identity":"a","number":"","title":""},{"identity":"b","number":"","title":""},{"id":9,"identity":"c","number":"","title":"","reason":3},"x"]' },
      { serviceAbsent: '[{"id":7,"identity":"colecao:7","number":"7","title":"Sete"}]' },
    ],
    ["empties absent entries that are not a list", { serviceAbsent: '{"id":7}' }, { serviceAbsent: "[]" }],
    [
      "replaces values nested too deep to write back by their defaults",
      { favorites: DEEP, history: DEEP, searchReference: DEEP, searchLyrics: DEEP, service: DEEP, projectorMonitor: DEEP, serviceAbsent: DEEP, usageLog: DEEP },
      { favorites: "[1,4]", history: DEFAULT_HISTORY_STORED, searchReference: "true", searchLyrics: "true", service: "[]", projectorMonitor: "null", serviceAbsent: "[]", usageLog: "true" },
    ],
    ["replaces a 5 MiB array of zeros by the default", { favorites: FIVE_MIB_OF_ZEROS, service: FIVE_MIB_OF_ZEROS }, { favorites: "[1,4]", service: "[]" }],
    [
      "reads history timestamps outside the years 1970 to 9999 as the present",
      { history: '[{"id":2,"timestamp":-1e308},{"id":3,"timestamp":1e308},{"id":4,"timestamp":1e400},{"id":5,"timestamp":-1},{"id":6,"timestamp":0}]' },
      { history: `[{"id":2,"timestamp":${NOW}},{"id":3,"timestamp":${NOW}},{"id":4,"timestamp":${NOW}},{"id":5,"timestamp":${NOW}},{"id":6,"timestamp":0}]` },
    ],
  ])("%s", (_name, stored, expected) => {
    const { items, keepsNothing } = startWith({ ...stored });
    expect(items).toMatchObject(expected);
    // Every value read can be written back, so saving stays on and no notice shows.
    expect(keepsNothing, "the store keeps nothing").toBe(false);
  });
});
