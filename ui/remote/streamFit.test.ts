import { describe, expect, it } from "vitest";
import type { LinkState } from "./link";
import type { PhoneLive } from "./messages";
import { REFERENCE_GAP, REFERENCE_SCALE, STREAM_LINE_HEIGHT, STREAM_MIN_SIZE, bandOf, fitOf, shownOf, streamSize, wordsBox, wordsHeight } from "./streamFit";

const FRAME = { width: 1920, height: 1080 };

function slide(lines: string[], more: Partial<PhoneLive> = {}): PhoneLive {
  return { number: "12", title: "Grande é o Senhor", label: "Verso 1", lines, black: false, next: null, ...more };
}

/** A face whose every character is 0.5 em wide: a line's width is its length at the size. */
const widestOf = (lines: readonly string[]) => (size: number) => Math.max(...lines.map((line) => [...line].length)) * size * 0.5;

describe("where the stream draws the words", () => {
  it.each([
    ["foot", 30, { top: 756, height: 324 }],
    ["foot", 20, { top: 864, height: 216 }],
    ["top", 50, { top: 0, height: 540 }],
    ["top", 25, { top: 0, height: 270 }],
  ] as const)("puts a band of %s, %i hundredths of the frame, at %j", (place, band, box) => {
    expect(bandOf(FRAME, { place, band })).toEqual(box);
  });

  it("leaves the words a margin of the frame's width and of the band's height", () => {
    expect(wordsBox(FRAME, { height: 324 })).toEqual({ width: 1728, height: 259.2 });
  });

  const verse = slide(["Grande é o Senhor"]);
  it.each<[string, LinkState, PhoneLive | null, PhoneLive | null]>([
    ["a slide while the link is open", "open", verse, verse],
    ["black", "open", { ...verse, black: true }, null],
    ["the idle screen", "open", null, null],
    ["a slide without a line", "open", slide([]), null],
    ["the last slide once the link is down", "down", verse, null],
    ["the last slide before the link was ever up", "connecting", verse, null],
    ["the last slide once the device was revoked", "unpaired", verse, null],
  ])("draws %s as %j", (_what, state, live, shown) => {
    expect(shownOf(state, live)).toBe(shown);
  });
});

describe("how large the stream's words are", () => {
  const hymn = { lines: ["Grande é o Senhor", "e mui digno de louvor na cidade do nosso Deus", "Aleluia"], rows: 4 };

  it("fits a hymn's slide by the whole hymn: its lines with the slide's own, and its tallest slide", () => {
    expect(fitOf(slide(["Aleluia", "Amém"], { fit: hymn }))).toEqual({ lines: [...hymn.lines, "Amém"], rows: 4 });
    expect(fitOf(slide(["Um", "Dois", "Três", "Quatro", "Cinco"], { fit: hymn })).rows).toBe(5);
    // A passage, relayed without a hymn, is fitted by itself.
    expect(fitOf(slide(["No princípio era o Verbo"]))).toEqual({ lines: ["No princípio era o Verbo"], rows: 1 });
  });

  it("gives every slide of a hymn the one size, whichever is short or long", () => {
    const box = wordsBox(FRAME, bandOf(FRAME, { place: "foot", band: 30 }));
    const sizes = [["Aleluia"], ["Grande é o Senhor", "e mui digno de louvor na cidade do nosso Deus"], ["Amém"]].map((lines) => {
      const { lines: all, rows } = fitOf(slide(lines, { fit: hymn }));
      return streamSize(widestOf(all), rows, false, box);
    });
    expect(new Set(sizes).size).toBe(1);
    // Alone, the short slide would have been far larger.
    expect(streamSize(widestOf(["Aleluia"]), 1, false, box)).toBeGreaterThan(sizes[0]! * 2);
  });

  it.each([
    // Four lines in a band of 259 px: the height decides.
    ["the band's height", ["Grande é o Senhor"], 4, false, Math.floor(259.2 / (4 * STREAM_LINE_HEIGHT))],
    // A line of 46 characters across 1728 px: the width decides.
    ["the frame's width", ["e mui digno de louvor na cidade do nosso Deus!"], 1, false, Math.floor(1728 / (46 * 0.5))],
    ["the height, with a reference under the words", ["João 3"], 2, true, Math.floor(259.2 / (2 * STREAM_LINE_HEIGHT + REFERENCE_GAP + REFERENCE_SCALE * STREAM_LINE_HEIGHT))],
  ])("is as large as %s allows", (_what, lines, rows, reference, size) => {
    const box = { width: 1728, height: 259.2 };
    expect(streamSize(widestOf(lines), rows, reference, box)).toBe(size);
    expect(wordsHeight(size, rows, reference)).toBeLessThanOrEqual(box.height);
  });

  it("goes no smaller than it can be read, even when a hymn does not fit", () => {
    expect(streamSize(widestOf(["a".repeat(500)]), 100, true, { width: 640, height: 72 })).toBe(STREAM_MIN_SIZE);
  });
});
