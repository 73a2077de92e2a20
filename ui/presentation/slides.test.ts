import { describe, expect, it } from "vitest";
import { FALLBACK_SLIDE, buildSlides, indicatorLabel, slideAt, slidesShowing, type Slide } from "./slides";

const CHORUS = ["Aleluia", "Amém"];

/** Slides written as "v1:a|b" or "c1:Aleluia|Amém", so a whole sequence fits on one line. */
function short(slides: readonly Slide[]): string[] {
  return slides.map((slide) => `${slide.type === "verse" ? "v" : "c"}${slide.number}:${slide.lines.join("|")}`);
}

describe("buildSlides", () => {
  it.each<[string, { verses: string[][]; chorus: string[] }, string[]]>([
    [
      "three verses and a chorus: the chorus between verses, never after the last",
      { verses: [["a", "b"], ["c"], ["d"]], chorus: CHORUS },
      ["v1:a|b", "c1:Aleluia|Amém", "v2:c", "c2:Aleluia|Amém", "v3:d"],
    ],
    ["one verse with a chorus: the verse, then the chorus", { verses: [["a"]], chorus: CHORUS }, ["v1:a", "c1:Aleluia|Amém"]],
    ["one verse, no chorus", { verses: [["a"]], chorus: [] }, ["v1:a"]],
    ["an empty chorus gives verse slides only", { verses: [["a"], ["b"], ["c"]], chorus: [] }, ["v1:a", "v2:b", "v3:c"]],
    [
      "a verse with no lines still gets its slide and its chorus",
      { verses: [["a"], [], ["c"]], chorus: CHORUS },
      ["v1:a", "c1:Aleluia|Amém", "v2:", "c2:Aleluia|Amém", "v3:c"],
    ],
    ["no verses: an empty sequence, chorus or not", { verses: [], chorus: CHORUS }, []],
  ])("%s", (_name, hymn, expected) => {
    expect(short(buildSlides(hymn))).toEqual(expected);
  });

  it("numbers chorus slides after the verse they follow, and counts 2V − 1 slides with a chorus", () => {
    const slides = buildSlides({ verses: [["a"], ["b"], ["c"]], chorus: CHORUS });
    expect(slides.map((slide) => slide.number)).toEqual([1, 1, 2, 2, 3]);
    expect(slides.map(indicatorLabel)).toEqual([
      "Go to verse 1",
      "Go to chorus after verse 1",
      "Go to verse 2",
      "Go to chorus after verse 2",
      "Go to verse 3",
    ]);
  });
});

describe("slideAt", () => {
  const slides = buildSlides({ verses: [["a"], ["b"]], chorus: [] });

  it.each([-1, 2, 0.5])("shows the fallback slide, an empty verse 1, at index %d", (index) => {
    expect(slideAt(slides, index)).toBe(FALLBACK_SLIDE);
    expect(FALLBACK_SLIDE).toEqual({ type: "verse", number: 1, lines: [] });
  });

  it("shows the fallback slide for every index of an empty sequence", () => {
    expect(slideAt([], 0)).toBe(FALLBACK_SLIDE);
  });
});

describe("slidesShowing", () => {
  const chorus3 = { verses: [["a"], ["b"], ["c"]], chorus: CHORUS };
  it.each<[string, { verses: string[][]; chorus: string[] }, number, string]>([
    ["an index of the sequence: the sequence", chorus3, 4, "v1 c1 v2 c2 v3"],
    ["one past its end: the chorus added after the last verse", chorus3, 5, "v1 c1 v2 c2 v3 c3"],
    ["two past its end: still the plain sequence", chorus3, 6, "v1 c1 v2 c2 v3"],
    ["one past a hymn without a chorus: nothing added", { verses: [["a"], ["b"]], chorus: [] }, 2, "v1 v2"],
    ["one past a one-verse hymn, which ends on its chorus already", { verses: [["a"]], chorus: CHORUS }, 2, "v1 c1"],
  ])("%s", (_name, hymn, index, expected) => {
    expect(short(slidesShowing(hymn, index)).map((text) => text.split(":")[0]).join(" ")).toBe(expected);
  });
});

describe("a hymn with an order of its own", () => {
  const sequence = [
    { type: "verse" as const, number: 1, lines: ["a"] },
    { type: "chorus" as const, number: 1, lines: CHORUS },
    { type: "chorus" as const, number: 1, lines: CHORUS },
  ];
  const hymn = { verses: [["a"], ["b"]], chorus: CHORUS, sequence };

  it("is sung in that order, and takes no added chorus after its last slide", () => {
    expect(short(buildSlides(hymn, { chorusAfterLast: true }))).toEqual(["v1:a", "c1:Aleluia|Amém", "c1:Aleluia|Amém"]);
    expect(short(slidesShowing(hymn, 3))).toEqual(["v1:a", "c1:Aleluia|Amém", "c1:Aleluia|Amém"]);
  });
});
