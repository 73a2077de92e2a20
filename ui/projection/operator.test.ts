import { describe, expect, it } from "vitest";
import { previewScale, slideLabel } from "./operator";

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
