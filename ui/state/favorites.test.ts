import { describe, expect, it } from "vitest";
import { favoriteCount, favoritesFromStored, isFavorite, toggleFavorite } from "./favorites";

describe("favoritesFromStored", () => {
  it.each<[string, unknown, unknown[]]>([
    ["an array, unchecked", [1, "2", null, 1], [1, "2", null, 1]],
    ["an empty array", [], []],
    ["null", null, []],
    ["a number", 4, []],
    ["a string", "1,4", []],
    ["an object", { 0: 1 }, []],
  ])("reads %s", (_name, stored, expected) => {
    expect(favoritesFromStored(stored)).toEqual(expected);
  });
});

describe("toggleFavorite", () => {
  it.each<[string, unknown[], number, unknown[]]>([
    ["appends an id that is not there", [4, 1], 7, [4, 1, 7]],
    ["removes an id that is there, others in order", [4, 7, 1], 7, [4, 1]],
    ["removes every occurrence of a repeated id", [7, 4, 7, 1, 7], 7, [4, 1]],
    ["keeps an id that names no hymn", [79, 1], 1, [79]],
    ["keeps elements that are not numbers, which equal no id", ["7", null, { id: 7 }], 7, ["7", null, { id: 7 }, 7]],
    ["starts an empty list", [], 1, [1]],
  ])("%s", (_name, list, id, expected) => {
    expect(toggleFavorite(list, id)).toEqual(expected);
  });

  it("appends a removed repeated id once when toggled again, and leaves the old list alone", () => {
    const stored = Object.freeze([3, 3]);
    const removed = toggleFavorite(stored, 3);
    expect(toggleFavorite(removed, 3)).toEqual([3]);
    expect(stored).toEqual([3, 3]);
  });
});

describe("isFavorite and favoriteCount", () => {
  it.each<[unknown[], number, boolean, number]>([
    [[1, 4], 4, true, 2],
    [[1, 4], 2, false, 2],
    [["4", [4], { id: 4 }, true], 4, false, 4],
    [[79, 79, 1], 79, true, 3],
    [[], 1, false, 0],
  ])("in %j, id %i is a favourite: %s; count %i", (list, id, member, count) => {
    expect(isFavorite(list, id)).toBe(member);
    expect(favoriteCount(list)).toBe(count);
  });
});
