import { describe, expect, it } from "vitest";
import {
  listedService,
  moveByInService,
  moveInService,
  moveNextTo,
  serviceFromStored,
  serviceNeighbours,
  toggleService,
} from "./service";

// 79 names no hymn, as in the shipped collection.
const listed = (id: number) => id !== 79;

describe("serviceFromStored", () => {
  it.each<[string, unknown, number[]]>([
    ["an array of ids, in its order", [12, 3, 40], [12, 3, 40]],
    ["not an array", { 0: 3 }, []],
    ["null", null, []],
    ["a number", 3, []],
    ["elements that are not whole numbers, dropped", [3, "4", 2.5, null, true, [5], { id: 6 }, 7], [3, 7]],
    ["numbers that are no hymn id, dropped", [1e300, 0, -0, -3, 2 ** 53, 2 ** 53 - 1, 4], [2 ** 53 - 1, 4]],
    ["a repeated id, kept at its first place", [5, 3, 5, 3, 1], [5, 3, 1]],
    ["an id that names no hymn, kept in place", [2, 79, 4], [2, 79, 4]],
  ])("reads %s", (_name, stored, expected) => {
    expect(serviceFromStored(stored)).toEqual(expected);
  });
});

describe("toggleService", () => {
  it.each<[string, number[], number, number[]]>([
    ["appends a hymn that is not there", [4, 1], 7, [4, 1, 7]],
    ["takes out a hymn that is there, the others in order", [4, 7, 1], 7, [4, 1]],
    ["keeps an id that names no hymn", [79, 1], 1, [79]],
    ["starts an empty order", [], 9, [9]],
  ])("%s", (_name, order, id, expected) => {
    expect(toggleService(order, id)).toEqual(expected);
  });
});

describe("moving", () => {
  const order = Object.freeze([1, 79, 2, 3, 4]);

  it.each<[string, number, number, number[]]>([
    ["up over an unknown id, which keeps its index", 2, 0, [2, 79, 1, 3, 4]],
    ["to the end", 1, 3, [2, 79, 3, 4, 1]],
    ["from the end to the middle", 4, 1, [1, 79, 4, 2, 3]],
  ])("moves %s", (_name, id, to, expected) => {
    expect(moveInService(order, id, to, listed)).toEqual(expected);
    expect(listedService(moveInService(order, id, to, listed), listed).indexOf(id)).toBe(to);
  });

  it.each<[string, number, number]>([
    ["to its own place", 2, 1],
    ["before the first place", 2, -1],
    ["past the last place", 2, 4],
    ["an id that is not in the order", 5, 0],
    ["an id that names no hymn", 79, 0],
  ])("gives back the same order when moving %s", (_name, id, to) => {
    expect(moveInService(order, id, to, listed)).toBe(order);
  });

  it.each<[string, number, -1 | 1, number[] | "same"]>([
    ["one up", 3, -1, [1, 79, 3, 2, 4]],
    ["one down", 3, 1, [1, 79, 2, 4, 3]],
    ["the first up: nothing", 1, -1, "same"],
    ["the last down: nothing", 4, 1, "same"],
  ])("steps %s", (_name, id, step, expected) => {
    const moved = moveByInService(order, id, step, listed);
    if (expected === "same") expect(moved).toBe(order);
    else expect(moved).toEqual(expected);
  });

  it.each<[string, number, number, "before" | "after", number[] | "same"]>([
    ["before an earlier row", 4, 2, "before", [1, 79, 4, 2, 3]],
    ["after a later row", 1, 3, "after", [2, 79, 3, 1, 4]],
    ["after the last row", 2, 4, "after", [1, 79, 3, 4, 2]],
    ["on its own place: nothing", 2, 3, "before", "same"],
    ["on itself: nothing", 2, 2, "after", "same"],
  ])("drops a row %s", (_name, id, anchor, side, expected) => {
    const moved = moveNextTo(order, id, anchor, side, listed);
    if (expected === "same") expect(moved).toBe(order);
    else expect(moved).toEqual(expected);
  });
});

describe("serviceNeighbours", () => {
  it.each<[string, number, number | undefined, number | undefined]>([
    ["a middle hymn, stepping over an unknown id", 2, 1, 3],
    ["the first hymn", 1, undefined, 2],
    ["the last hymn", 4, 3, undefined],
    ["a hymn not in the order", 9, undefined, undefined],
  ])("of %s", (_name, id, previous, next) => {
    expect(serviceNeighbours([1, 79, 2, 3, 4], id, listed)).toEqual({ previous, next });
  });
});
