import { describe, expect, it } from "vitest";
import type { Move } from "../../presentation/step";
import { leavesPassage, movePassage } from "./passageMoves";

describe("moving through a passage's slides", () => {
  it.each<[string, number, number, Move, number]>([
    ["next", 0, 3, { type: "next" }, 1],
    ["next on the last stays", 2, 3, { type: "next" }, 2],
    ["previous on the first stays", 0, 3, { type: "previous" }, 0],
    ["first and last", 1, 3, { type: "last" }, 2],
    ["a card", 0, 3, { type: "slide", index: 2 }, 2],
    ["a card past the end changes nothing", 1, 3, { type: "slide", index: 5 }, 1],
    // The chorus key and the digits name a hymn's parts: a passage's slides are not verses.
    ["the chorus key", 1, 3, { type: "chorus" }, 1],
    ["a digit", 0, 3, { type: "verse", number: 2 }, 0],
    ["next in a passage of one slide", 0, 1, { type: "next" }, 0],
  ])("%s", (_name, index, count, move, expected) => {
    expect(movePassage(index, count, move)).toBe(expected);
  });
});

describe("leaving a passage of the order", () => {
  const both = { previous: true, next: true };
  it.each<[string, number, number, Move, { previous: boolean; next: boolean }, string | undefined]>([
    ["→ on the last slide, into the next entry", 2, 3, { type: "next" }, both, "next"],
    ["← on the first, into the one before", 0, 3, { type: "previous" }, both, "previous"],
    ["→ on a passage of one slide", 0, 1, { type: "next" }, both, "next"],
    ["→ before the last stays in it", 1, 3, { type: "next" }, both, undefined],
    ["→ on the last with nothing after it", 2, 3, { type: "next" }, { previous: true, next: false }, undefined],
    ["← on the first with nothing before it", 0, 3, { type: "previous" }, { previous: false, next: true }, undefined],
    // End and a card go to a slide of the passage, never out of it.
    ["End on the last", 2, 3, { type: "last" }, both, undefined],
    ["a card past the end", 2, 3, { type: "slide", index: 5 }, both, undefined],
  ])("%s", (_name, index, count, move, outside, expected) => {
    expect(leavesPassage(index, count, move, outside)).toBe(expected);
  });
});
