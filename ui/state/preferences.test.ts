import { describe, expect, it } from "vitest";
import { MAX_STORED_DEPTH, MAX_STORED_LENGTH, STORED_KEYS, isSwitchOn, loadStoredValue, projectorFromStored, type StoredKey } from "./preferences";

const NOW = 1_750_000_000_000;

/** An array nested `depth` deep; at 100,000 it parses without trouble, yet cannot be serialized again. */
const nested = (depth: number): unknown => JSON.parse("[".repeat(depth) + "]".repeat(depth));
/** An array of zeros whose compact JSON text is `length` characters long (odd: "[0,0,…,0]"). */
const zeros = (length: number): number[] => new Array<number>((length - 1) / 2).fill(0);

describe("loadStoredValue", () => {
  // What each key holds when the value read is replaced by its fallback.
  const REPLACED: Record<StoredKey, unknown> = {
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
  };
  const read = (value: unknown) => () => value;

  it.each<[string, unknown]>([
    ["an array nested 100,000 deep", nested(100_000)],
    ["an array nested one level deeper than the limit", nested(MAX_STORED_DEPTH + 1)],
    ["an object nested past the limit inside an array", [1, JSON.parse('{"a":'.repeat(40) + "0" + "}".repeat(40)) as unknown]],
    ["an array of zeros over 1 MiB of text", zeros(MAX_STORED_LENGTH + 1)],
    ["a 5 MiB array of zeros", zeros(5 * MAX_STORED_LENGTH + 1)],
  ])("replaces %s, which could not be written back, by every key's fallback", (_name, value) => {
    for (const key of STORED_KEYS) expect(loadStoredValue(key, read(value), () => NOW), key).toEqual(REPLACED[key]);
  });

  it.each<[string, StoredKey, unknown]>([
    ["favourites of exactly 1 MiB less one character of text", "favorites", zeros(MAX_STORED_LENGTH - 1)],
    ["a favourite nested a little", "favorites", [1, [[[4]]]]],
    ["favourites nested exactly as deep as the limit", "favorites", nested(MAX_STORED_DEPTH)],
    ["a repeated favourite and one that names no hymn", "favorites", [7, 7, 79]],
    ["a switch stored as a string", "searchLyrics", "x"],
    ["a switch stored as an object", "searchReference", { a: [1] }],
  ])("keeps %s as read", (_name, key, value) => {
    expect(loadStoredValue(key, read(value), () => NOW)).toEqual(value);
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
