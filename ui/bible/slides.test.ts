import { describe, expect, it } from "vitest";
import { ALMEIDA } from "./fixtures/bibles";
import type { PassageVerse } from "./shape";
import { passageSize, sizeLimits, stepPassage } from "./size";
import { PASSAGE_LAYOUT, fitPassage, layoutPassage, type PassageSlide, type StageBox, type TextMeasure } from "./slides";

// A face where every character is half an em wide, set 1.25 ems a line: the tests can count.
const measure: TextMeasure = { width: (text, size) => text.length * size * 0.5, lineHeight: 1.25 };

/** Verses of John 3 from `first` on, one per text. */
function john3(texts: readonly string[], first = 1): PassageVerse[] {
  return texts.map((text, i) => ({ book: "John", chapter: 3, verse: first + i, text }));
}

/** `n` words of four letters, a mark after the words `marks` names (counting from 1). */
function words(n: number, marks: Record<number, string> = {}): string {
  return Array.from({ length: n }, (_, i) => `abcd${marks[i + 1] ?? ""}`).join(" ");
}

/**
 * The height a slide takes at `size`, worked out apart from the layout: greedy wrapping of
 * whole words at the stage's words width, with the fake face's widths.
 */
function slideHeight(slide: PassageSlide, size: number, stage: StageBox): number {
  const perLine = Math.floor((stage.width * 0.9) / (size * 0.5));
  const lineCount = (text: string) => {
    let lines = 1;
    let length = 0;
    for (const word of text.split(" ")) {
      if (length > 0 && length + 1 + word.length > perLine) {
        lines++;
        length = word.length;
      } else {
        length += (length > 0 ? 1 : 0) + word.length;
      }
    }
    return lines;
  };
  const lines = slide.lines.reduce((sum, line) => sum + lineCount(line), 0);
  const { verseGap, footGap, footScale } = PASSAGE_LAYOUT;
  return size * (lines * 1.25 + (slide.lines.length - 1) * verseGap + footGap + footScale * 1.25);
}

describe("a passage's slides", () => {
  // At 40 px on 1000 × 1000, a line holds 45 characters and a slide 751 px of verses: eleven
  // verses of one line (11 × 50 px and ten gaps of 16 px), not twelve.
  const stage = { width: 1000, height: 1000 };

  it("holds as many whole verses as fit, with the reference of those at the foot", () => {
    const verses = john3(Array.from({ length: 14 }, () => "Porque Deus amou o mundo."));
    const { size, slides } = layoutPassage(verses, ALMEIDA, measure, stage, 40);
    expect(size).toBe(40);
    expect(slides.map((slide) => slide.verses.map((verse) => verse.verse))).toEqual([
      [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11],
      [12, 13, 14],
    ]);
    expect(slides.map((slide) => slide.foot)).toEqual(["João 3:1–11 · Almeida", "João 3:12–14 · Almeida"]);
    expect(slides[1]).toMatchObject({ type: "passage", number: 2, reference: "João 3:12–14" });
    expect(slides[1]?.lines[0]).toBe("12 Porque Deus amou o mundo.");
  });

  it("numbers a verse in a new chapter with its chapter, and names both at the foot", () => {
    const verses: PassageVerse[] = [
      { book: "Gen", chapter: 1, verse: 31, text: "E viu Deus tudo quanto tinha feito." },
      { book: "Gen", chapter: 2, verse: 1, text: "Assim os céus e a terra foram acabados." },
    ];
    const [slide] = layoutPassage(verses, ALMEIDA, measure, stage, 40).slides;
    expect(slide?.verses.map((verse) => verse.label)).toEqual(["31", "2:1"]);
    expect(slide?.foot).toBe("Génesis 1:31–2:1 · Almeida");
  });

  it("gives each book its own slides, and a list its reference", () => {
    const verses: PassageVerse[] = [
      { book: "Rom", chapter: 8, verse: 28, text: "E sabemos." },
      { book: "Rom", chapter: 8, verse: 31, text: "Que diremos?" },
      { book: "Rom", chapter: 8, verse: 32, text: "Aquele que nem." },
      { book: "John", chapter: 3, verse: 16, text: "Porque Deus amou o mundo." },
    ];
    const { slides } = layoutPassage(verses, ALMEIDA, measure, stage, 40);
    expect(slides.map((slide) => slide.reference)).toEqual(["Romanos 8:28, 31–32", "João 3:16"]);
  });

  it("shows a whole chapter on one slide as the chapter", () => {
    const verses: PassageVerse[] = [
      { book: "Ps", chapter: 117, verse: 1, text: "Louvai ao Senhor todas as nações." },
      { book: "Ps", chapter: 117, verse: 2, text: "Porque a sua benignidade é grande." },
    ];
    expect(layoutPassage(verses, ALMEIDA, measure, stage, 40).slides[0]?.reference).toBe("Salmos 117");
  });
});

describe("a verse too long for a slide", () => {
  // At 20 px on 500 × 140, a line holds 45 characters and a slide three lines: the verse's number
  // and 26 words of four letters (8 on the first line, 9 on each of the others). The break is
  // looked for among the second half of those.
  const stage = { width: 500, height: 140 };

  it.each<[string, Record<number, string>, number]>([
    ["at a clause rather than a later comma", { 15: ";", 20: "," }, 15],
    ["at a sentence's end rather than a later clause", { 14: ".", 24: ";" }, 14],
    ["at a question's end, within closing quotes", { 14: "?»", 24: ";" }, 14],
    ["at a colon rather than a later comma", { 15: ":", 20: "," }, 15],
    ["at the latest comma", { 14: ",", 22: "," }, 22],
    ["at a space as late as fits, without a mark", {}, 26],
    ["at a space, when the only sentence's end is too early", { 5: "." }, 26],
  ])("is split %s", (_name, marks, cut) => {
    const text = words(60, marks);
    const { slides } = layoutPassage(john3([text], 16), ALMEIDA, measure, stage, 20);
    const parts = slides.flatMap((slide) => slide.verses);
    expect(parts[0]?.text.split(" ")).toHaveLength(cut);
    // Never inside a word: the parts are the verse's words, in order, all of them.
    expect(parts.map((part) => part.text).join(" ")).toBe(text);
    for (const slide of slides) expect(slideHeight(slide, 20, stage)).toBeLessThanOrEqual(stage.height * 0.8);
  });

  it("marks its parts: the first goes on, the later ones continue, and only the first is numbered", () => {
    const verses = john3([words(60), "Porque Deus."], 16);
    const { slides } = layoutPassage(verses, ALMEIDA, measure, stage, 20);
    expect(slides.map((slide) => slide.verses.map(({ verse, continues, goesOn }) => [verse, continues, goesOn]))).toEqual([
      [[16, false, true]],
      [[16, true, true]],
      // The last part leaves room for the next verse.
      [
        [16, true, false],
        [17, false, false],
      ],
    ]);
    expect(slides.map((slide) => slide.lines[0]?.split(" ")[0])).toEqual(["16", "abcd", "abcd"]);
    expect(slides.map((slide) => slide.reference)).toEqual(["João 3:16", "João 3:16", "João 3:16–17"]);
  });

  it("starts on a slide of its own, after the verses before it", () => {
    const verses = john3(["Porque Deus.", words(40)], 16);
    const { slides } = layoutPassage(verses, ALMEIDA, measure, stage, 20);
    expect(slides[0]?.verses.map((verse) => verse.verse)).toEqual([16]);
    expect(slides[1]?.verses[0]).toMatchObject({ verse: 17, continues: false, goesOn: true });
  });
});

describe("a passage's size", () => {
  const stage = { width: 1920, height: 1080 };
  const limits = sizeLimits(stage.height);

  it("is the largest at which the longest verse fits a slide", () => {
    // The long verse comes first, so that a slide holding the first 40 words asks for less.
    const verses = john3([words(120), "Porque Deus amou o mundo.", "E viu."]);
    const size = fitPassage(verses, measure, stage, limits);
    const whole = (at: number) => layoutPassage(verses, ALMEIDA, measure, stage, at).slides.every((slide) => slide.verses.every((verse) => !verse.goesOn));
    expect(size).toBeGreaterThan(limits.minimum);
    expect(whole(size)).toBe(true);
    expect(whole(size + 1)).toBe(false);
  });

  it("is the largest at which a slide holds the first 40 words", () => {
    // Verses of five words: eight make the 40.
    const verses = john3(Array.from({ length: 20 }, () => words(5)));
    const size = fitPassage(verses, measure, stage, limits);
    const first = (at: number) => layoutPassage(verses, ALMEIDA, measure, stage, at).slides[0]?.verses.length;
    expect(first(size)).toBeGreaterThanOrEqual(8);
    expect(first(size + 1)).toBeLessThan(8);
  });

  it("is at most the maximum, for a passage of a few words", () => {
    expect(fitPassage(john3(["Jesus chorou."], 35), measure, stage, limits)).toBe(limits.maximum);
  });

  it("is never below the minimum: a verse that does not fit even there is split", () => {
    const verses = john3([words(1000), "Porque Deus."]);
    const size = fitPassage(verses, measure, stage, limits);
    expect(size).toBe(limits.minimum);
    const { slides } = layoutPassage(verses, ALMEIDA, measure, stage, size);
    expect(slides.length).toBeGreaterThan(1);
    // Every slide at the one size, and each fits the stage at it.
    for (const slide of slides) expect(slideHeight(slide, size, stage)).toBeLessThanOrEqual(stage.height * 0.8);
  });

  it("scales its bounds with the stage", () => {
    expect(sizeLimits(1080)).toEqual({ minimum: 28, maximum: 160 });
    expect(sizeLimits(540)).toEqual({ minimum: 14, maximum: 80 });
    expect(sizeLimits(2160, 32)).toEqual({ minimum: 64, maximum: 320 });
  });

  it.each<[string, number, number, 1 | -1, number | null, number]>([
    // [case, fitted, steps, press, steps after (null: refused), size after]
    ["− from the fitted size", 40, 0, -1, -1, 36],
    ["− down to the minimum", 32, 0, -1, -1, 28],
    ["− below the minimum is refused", 30, 0, -1, null, 30],
    ["− at the minimum is refused", 32, -1, -1, null, 28],
    ["+ from the fitted size", 40, 0, 1, 1, 44],
    ["+ up to the maximum", 156, 0, 1, 1, 160],
    ["+ above the maximum is refused", 156, 1, 1, null, 160],
    // Steps carried over from a larger passage hold this one at the minimum: − is refused, and
    // + moves up from the minimum at once.
    ["− from a size held at the minimum", 40, -5, -1, null, 28],
    ["+ from a size held at the minimum", 40, -5, 1, -2, 32],
  ])("%s", (_name, fitted, steps, by, after, size) => {
    const next = stepPassage(fitted, steps, by, limits);
    expect(next).toBe(after);
    expect(passageSize(fitted, next ?? steps, limits)).toBe(size);
  });
});

describe("a passage in two versions", () => {
  const stage = { width: 1000, height: 1000 };
  const kjv = (texts: readonly string[], first = 1) => ({ name: "KJV", verses: john3(texts, first) });

  it("holds the same verses of both on each slide, the second under the first, and names both at the foot", () => {
    const ours = john3(Array.from({ length: 8 }, () => "Porque Deus amou o mundo."));
    const theirs = kjv(Array.from({ length: 8 }, () => "For God so loved the world."));
    const { slides } = layoutPassage(ours, ALMEIDA, measure, stage, 40, theirs);
    expect(slides.length).toBeGreaterThan(1);
    for (const slide of slides) {
      const firsts = slide.verses.filter((verse) => !verse.second).map((verse) => verse.verse);
      const seconds = slide.verses.filter((verse) => verse.second).map((verse) => verse.verse);
      expect(seconds).toEqual(firsts);
      // Each verse of the first version straight above the same verse of the second.
      expect(slide.verses.map((verse) => [verse.verse, verse.second === true])).toEqual(firsts.flatMap((n) => [[n, false], [n, true]]));
      expect(slideHeight(slide, 40, stage)).toBeLessThanOrEqual(stage.height * 0.8);
    }
    expect(slides[0]?.lines.slice(0, 2)).toEqual(["1 Porque Deus amou o mundo.", "1 For God so loved the world."]);
    expect(slides[0]?.foot).toMatch(/^João 3:1–\d · Almeida · KJV$/);
  });

  it("shows a verse one version lacks as absent in that one, in its place", () => {
    const ours = john3(["Um.", "Dois.", "Três."]).filter((verse) => verse.verse !== 2);
    const theirs = { name: "KJV", verses: kjv(["One.", "Two.", "Three.", "Four."]).verses.filter((verse) => verse.verse !== 3) };
    const [slide] = layoutPassage(ours, ALMEIDA, measure, stage, 40, theirs).slides;
    expect(slide?.verses.map(({ verse, text, second, absent }) => [verse, second === true, text, absent === true])).toEqual([
      [1, false, "Um.", false],
      [1, true, "One.", false],
      [2, false, "—", true],
      [2, true, "Two.", false],
      [3, false, "Três.", false],
      [3, true, "—", true],
      [4, false, "—", true],
      [4, true, "Four.", false],
    ]);
  });

  it("is fitted counting both: no larger than either alone, and a verse with its other version on one slide", () => {
    const ours = john3([words(20), "Porque Deus."]);
    const theirs = kjv([words(30), "For God."]);
    const limits = { minimum: 10, maximum: 200 };
    const both = fitPassage(ours, measure, stage, limits, theirs);
    expect(both).toBeLessThan(fitPassage(ours, measure, stage, limits));
    expect(both).toBeLessThanOrEqual(fitPassage(theirs.verses, measure, stage, limits));
    const { slides } = layoutPassage(ours, ALMEIDA, measure, stage, both, theirs);
    expect(slides[0]?.verses.slice(0, 2).map((verse) => [verse.verse, verse.goesOn])).toEqual([
      [1, false],
      [1, false],
    ]);
  });

  it("splits a pair too long for a slide into as many parts on both sides, each part beside the same part", () => {
    const small = { width: 500, height: 140 };
    const ours = john3([words(40, { 20: "." })], 16);
    const theirs = kjv([words(50, { 25: ";" })], 16);
    const { slides } = layoutPassage(ours, ALMEIDA, measure, small, 20, theirs);
    expect(slides.length).toBeGreaterThan(1);
    for (const slide of slides) {
      expect(slide.verses.map((verse) => verse.second === true)).toEqual([false, true]);
      expect(slide.verses[0]?.goesOn).toBe(slide.verses[1]?.goesOn);
      expect(slide.verses[0]?.continues).toBe(slide.verses[1]?.continues);
      expect(slideHeight(slide, 20, small)).toBeLessThanOrEqual(small.height * 0.8);
    }
    // Never inside a word, nothing lost on either side.
    expect(slides.map((slide) => slide.verses[0]!.text).join(" ")).toBe(words(40, { 20: "." }));
    expect(slides.map((slide) => slide.verses[1]!.text).join(" ")).toBe(words(50, { 25: ";" }));
    expect(slides.map((slide) => slide.lines[0]?.split(" ")[0])[0]).toBe("16");
  });
});
