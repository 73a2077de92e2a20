import { afterEach, describe, expect, it } from "vitest";
import { STORED_KEYS, isSwitchOn, loadPreferences, projectorFromStored } from "./preferences";
import { loadStored, replaceStore, restoreWebViewStore, writeStored, type KeyValueStore } from "./storage";

const NOW = 1_750_000_000_000;

/** A store over `items` that records every read and write, in order. */
function recordingStore(items: Record<string, string>) {
  const log: string[] = [];
  const store: KeyValueStore = {
    getItem(key) {
      log.push(`read ${key}`);
      return Object.hasOwn(items, key) ? items[key]! : null;
    },
    setItem(key, value) {
      log.push(`write ${key} ${value}`);
      items[key] = value;
    },
  };
  return { store, items, log };
}

/** Starts the way the shell does: read the kept values, then write each back, in the key order. */
function startWith(items: Record<string, string>) {
  const recording = recordingStore(items);
  replaceStore(() => recording.store);
  const values = loadPreferences(loadStored, () => NOW);
  for (const key of STORED_KEYS) writeStored(key, values[key]);
  return { values, ...recording };
}

afterEach(restoreWebViewStore);

describe("a start against the store", () => {
  it("reads the six keys in order, then writes the defaults in that order on a first run", () => {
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
    });
    expect(log).toEqual([
      "read favorites",
      "read history",
      "read searchReference",
      "read searchLyrics",
      "read service",
      "read projectorMonitor",
      "write favorites [1,4]",
      `write history [{"id":1,"timestamp":${NOW}},{"id":3,"timestamp":${NOW}},{"id":5,"timestamp":${NOW}}]`,
      "write searchReference true",
      "write searchLyrics true",
      "write service []",
      "write projectorMonitor null",
    ]);
  });

  it.each<[string, Record<string, string>, Record<string, string>]>([
    ["keeps a stored empty favourites list", { favorites: "[]" }, { favorites: "[]" }],
    ["replaces favourites that are not JSON with the default", { favorites: "1,4" }, { favorites: "[1,4]" }],
    ["makes favourites that are not an array empty", { favorites: '{"1":true}' }, { favorites: "[]" }],
    ["rewrites stored values compactly", { favorites: "[ 2, 2 ]", searchLyrics: " false " }, { favorites: "[2,2]", searchLyrics: "false" }],
    ["writes a switch back as it was read", { searchReference: '"no"', searchLyrics: "0" }, { searchReference: '"no"', searchLyrics: "0" }],
    ["stores a legacy history as entries", { history: "[2,7]" }, { history: `[{"id":2,"timestamp":${NOW}},{"id":7,"timestamp":${NOW}}]` }],
    ["stores a history that is not an array as empty", { history: "5" }, { history: "[]" }],
    ["repairs the service order", { service: '[3, "3", 2.5, 3, 79, 1]' }, { service: "[3,79,1]" }],
    ["empties a service order that is not JSON", { service: "3,1" }, { service: "[]" }],
    ["keeps a projector chosen by name", { projectorMonitor: '"HDMI-1"' }, { projectorMonitor: '"HDMI-1"' }],
    ["makes a projector that names no monitor Automático", { projectorMonitor: '{"name":"HDMI-1"}' }, { projectorMonitor: "null" }],
  ])("%s", (_name, stored, expected) => {
    const { items } = startWith({ ...stored });
    expect(items).toMatchObject(expected);
  });
});

describe("projectorFromStored", () => {
  it.each<[unknown, string | null]>([
    ["DUMMY1", "DUMMY1"],
    [undefined, null],
    [null, null],
    ["", null],
    [3, null],
    [{ name: "DUMMY1" }, null],
    [["DUMMY1"], null],
  ])("reads %j as %j", (stored, expected) => {
    expect(projectorFromStored(stored)).toBe(expected);
  });
});

describe("isSwitchOn", () => {
  it.each<[unknown, boolean]>([
    [true, true],
    [false, false],
    [null, false],
    [0, false],
    ["", false],
    [1, true],
    [-1, true],
    ["false", true],
    ["0", true],
    [[], true],
    [{}, true],
  ])("counts %j as %s", (value, on) => {
    expect(isSwitchOn(value)).toBe(on);
  });
});
