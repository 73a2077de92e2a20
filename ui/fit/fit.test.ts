import { describe, expect, it } from "vitest";
import { fitsStage, largestFitting } from "./fit";

// The bounds are the projector's (8 to 400 px), as the hymn's fit uses them.
describe("largestFitting", () => {
  it.each<[string, number, number]>([
    ["even the smallest is too large: the smallest", 7, 8],
    ["only the smallest fits", 8, 8],
    ["one above the smallest", 9, 9],
    ["somewhere between", 137, 137],
    ["one below the largest", 399, 399],
    ["everything fits: the largest", 1000, 400],
  ])("%s", (_name, limit, expected) => {
    const tried: number[] = [];
    const size = largestFitting((size) => {
      tried.push(size);
      return size <= limit;
    }, 8, 400);
    expect(size).toBe(expected);
    // A search, not a walk through every size.
    expect(tried.length).toBeLessThanOrEqual(10);
  });
});

describe("fitsStage", () => {
  it.each<[string, { width: number; height: number }, boolean]>([
    ["within 90 % × 80 %", { width: 1728, height: 864 }, true],
    ["a pixel too wide", { width: 1729, height: 100 }, false],
    ["a pixel too tall", { width: 100, height: 865 }, false],
  ])("%s of 1920 × 1080", (_name, box, fits) => {
    expect(fitsStage(box, { width: 1920, height: 1080 })).toBe(fits);
  });
});
