import { describe, expect, it } from "vitest";
import { operatorKey, previewScale, slideLabel, stepIndex } from "./operator";

describe("operatorKey", () => {
  it.each<[string, ReturnType<typeof operatorKey>]>([
    ["ArrowRight", "next"],
    ["PageDown", "next"],
    [" ", "next"],
    ["ArrowLeft", "previous"],
    ["PageUp", "previous"],
    ["Home", "first"],
    ["End", "last"],
    ["b", "black"],
    ["B", "black"],
    [".", "black"],
    ["Escape", "end"],
    ["Enter", undefined],
    ["ArrowDown", undefined],
    ["Tab", undefined],
    ["n", undefined],
  ])("%j → %s", (key, action) => {
    expect(operatorKey(key)).toBe(action);
  });
});

describe("stepIndex", () => {
  it.each<[string, Parameters<typeof stepIndex>[0], number, number, number]>([
    ["next", "next", 1, 5, 2],
    ["next at the last slide stays", "next", 4, 5, 4],
    ["previous", "previous", 2, 5, 1],
    ["previous at the first stays", "previous", 0, 5, 0],
    ["first", "first", 3, 5, 0],
    ["last", "last", 1, 5, 4],
    ["last of a one-slide hymn", "last", 0, 1, 0],
    ["no slides: next goes to −1, as in the presentation", "next", 0, 0, -1],
    ["no slides: previous comes back to 0", "previous", -1, 0, 0],
    ["no slides: last stays at 0", "last", 0, 0, 0],
  ])("%s", (_name, action, index, count, expected) => {
    expect(stepIndex(action, index, count)).toBe(expected);
  });
});

describe("previewScale", () => {
  const box = { width: 480, height: 300 };
  it.each<[string, { width: number; height: number }, number]>([
    ["16:9 fills the width", { width: 1920, height: 1080 }, 0.25],
    ["4:3 fills the height", { width: 1024, height: 768 }, 300 / 768],
    ["a portrait projector fills the height", { width: 1080, height: 1920 }, 300 / 1920],
    ["a stage smaller than the box is enlarged", { width: 240, height: 100 }, 2],
    ["no size at all gives 1 rather than infinity", { width: 0, height: 0 }, 1],
  ])("%s", (_name, stage, expected) => {
    expect(previewScale(stage, box)).toBeCloseTo(expected, 6);
  });
});

it("labels verse and chorus cards", () => {
  expect(slideLabel({ type: "verse", number: 3, lines: [] })).toBe("Verso 3");
  expect(slideLabel({ type: "chorus", number: 3, lines: [] })).toBe("Coro");
});
