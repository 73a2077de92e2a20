import { describe, expect, it } from "vitest";
import type { TextMeasure } from "../../bible";
import { ALMEIDA } from "../../bible/fixtures/bibles";
import { passageOnStage } from "./passageStage";
import type { PresentedPassage } from "./types";

// A face whose every character is half its size wide, with the stage's line height.
const measure: TextMeasure = { width: (text, size) => text.length * size * 0.5, lineHeight: 1.35 };
const stage = { width: 1920, height: 1080 };

const words = (n: number, from = 0) => Array.from({ length: n }, (_, i) => `palavra${from + i}`).join(" ") + ".";
const passage = (texts: readonly string[]): PresentedPassage => ({
  bible: "almeida.sqlite",
  shape: ALMEIDA,
  name: "ARC",
  ranges: [{ book: "John", from: { chapter: 3, verse: 16 }, to: { chapter: 3, verse: 15 + texts.length } }],
  verses: texts.map((text, i) => ({ book: "John", chapter: 3, verse: 16 + i, text })),
});

describe("a passage laid out on a stage", () => {
  it("gives every slide the one size, and each slide the reference of what it holds at its foot", () => {
    const laid = passageOnStage(passage([words(20), words(20), words(20)]), measure, stage, 28, 0);
    expect(laid.size).toBe(laid.fitted);
    expect(laid.slides.length).toBeGreaterThan(1);
    expect(laid.slides[0]!.foot).toMatch(/^João 3:16(–\d+)? · Almeida$/);
    expect(laid.slides.map((slide) => slide.type)).toEqual(laid.slides.map(() => "passage"));
  });

  it("splits a verse too long for the minimum, and the part that continues shows no number", () => {
    const laid = passageOnStage(passage([words(900)]), measure, stage, 28, 0);
    expect(laid.size).toBe(laid.limits.minimum);
    expect(laid.slides.length).toBeGreaterThan(1);
    expect(laid.slides[0]!.verses[0]).toMatchObject({ label: "16", continues: false, goesOn: true });
    expect(laid.slides[1]!.verses[0]).toMatchObject({ label: "", continues: true });
  });

  it("is another layout, with another key, at another size or on another stage, and the same one again", () => {
    const shown = passage([words(30), words(30)]);
    const first = passageOnStage(shown, measure, stage, 28, 0);
    expect(passageOnStage(shown, measure, stage, 28, 0).key).toBe(first.key);
    expect(passageOnStage(shown, measure, stage, 28, -1).key).not.toBe(first.key);
    expect(passageOnStage(shown, measure, { width: 1280, height: 720 }, 28, 0).key).not.toBe(first.key);
    expect(passageOnStage({ ...shown, bible: "kjv.sqlite" }, measure, stage, 28, 0).key).not.toBe(first.key);
  });

  it("lays a second version out with the first, both named short at the foot, under another key", () => {
    const one = passage([words(20), words(20)]);
    const two: PresentedPassage = {
      ...one,
      second: { bible: "kjv.sqlite", shape: { ...ALMEIDA, name: "King James Version" }, name: "KJV", verses: one.verses.map((verse) => ({ ...verse, text: words(25, 50) })) },
    };
    const alone = passageOnStage(one, measure, stage, 28, 0);
    const both = passageOnStage(two, measure, stage, 28, 0);
    expect(both.key).not.toBe(alone.key);
    expect(both.size).toBeLessThanOrEqual(alone.size);
    expect(both.slides[0]!.foot).toMatch(/^João 3:16(–17)? · ARC · KJV$/);
    expect(both.slides[0]!.verses.map((verse) => verse.second === true).slice(0, 2)).toEqual([false, true]);
  });
});
