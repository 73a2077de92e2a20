import { describe, expect, it } from "vitest";
import { largerSize, smallerSize } from "./fontSize";

/** Every size reached by pressing `step` from `start` until nothing changes. */
function pressUntilStuck(start: number, step: (size: number) => number): number[] {
  const sizes = [start];
  for (let size = step(start); size !== sizes.at(-1); size = step(size)) sizes.push(size);
  return sizes;
}

describe("lyric size steps", () => {
  it("goes up from 38 by fours to 86, then to 88, not 90", () => {
    expect(pressUntilStuck(38, largerSize)).toEqual([38, 42, 46, 50, 54, 58, 62, 66, 70, 74, 78, 82, 86, 88]);
  });

  it("goes down from 88 by fours to 28, then to 26: no snapping to the upward grid", () => {
    expect(pressUntilStuck(88, smallerSize)).toEqual([88, 84, 80, 76, 72, 68, 64, 60, 56, 52, 48, 44, 40, 36, 32, 28, 26]);
  });

  it.each([
    ["larger at 88", largerSize, 88, 88],
    ["smaller at 26", smallerSize, 26, 26],
    ["smaller from 38", smallerSize, 38, 34],
  ] as const)("%s gives %i → %i", (_name, step, from, to) => {
    expect(step(from)).toBe(to);
  });
});
