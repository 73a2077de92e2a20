import { describe, expect, it } from "vitest";
import { RECENT_PASSAGES, chosenBible, minimumFromStored, recentFromStored, rememberPassage, versionFromStored, type PassageId } from "./passages";

const jo316: PassageId = { bible: "web.sqlite", ranges: [{ book: "John", from: { chapter: 3, verse: 16 }, to: { chapter: 3, verse: 18 } }] };
const sl23: PassageId = { bible: "web.sqlite", ranges: [{ book: "Ps", from: { chapter: 23, verse: 1 }, to: { chapter: 23, verse: 6 } }] };

describe("the passages shown last, as stored", () => {
  it.each<[string, unknown, readonly PassageId[]]>([
    ["nothing stored", undefined, []],
    ["not a list", { bible: "web.sqlite" }, []],
    ["a list kept as it was", [jo316, sl23], [jo316, sl23]],
    ["the same verses twice, from two Bibles: the newer only", [jo316, { ...jo316, bible: "kjv.sqlite" }], [jo316]],
    ["a passage with no range", [{ bible: "web.sqlite", ranges: [] }, sl23], [sl23]],
    ["a range ending before it starts", [{ bible: "web.sqlite", ranges: [{ book: "John", from: { chapter: 3, verse: 18 }, to: { chapter: 3, verse: 16 } }] }], []],
    ["a verse 0, a fraction, a thousand", [0, 1.5, 1000].map((verse) => ({ bible: "a", ranges: [{ book: "John", from: { chapter: 3, verse }, to: { chapter: 3, verse: 18 } }] })), []],
    ["a book that is no text", [{ bible: "a", ranges: [{ book: 43, from: { chapter: 3, verse: 1 }, to: { chapter: 3, verse: 2 } }] }], []],
    ["fields it does not know, dropped", [{ ...jo316, title: "x", ranges: [{ ...jo316.ranges[0], note: 1 }] }], [jo316]],
  ])("%s", (_name, stored, expected) => {
    expect(recentFromStored(stored)).toEqual(expected);
  });

  it("keeps the newest first, once each, at most ten", () => {
    let recent: readonly PassageId[] = [];
    for (let chapter = 1; chapter <= 12; chapter++) {
      recent = rememberPassage(recent, { bible: "web.sqlite", ranges: [{ book: "Ps", from: { chapter, verse: 1 }, to: { chapter, verse: 2 } }] });
    }
    expect(recent).toHaveLength(RECENT_PASSAGES);
    expect(recent.map((passage) => passage.ranges[0]!.from.chapter)).toEqual([12, 11, 10, 9, 8, 7, 6, 5, 4, 3]);
    // Shown again: first again, not twice.
    recent = rememberPassage(recent, { bible: "kjv.sqlite", ranges: [{ book: "Ps", from: { chapter: 5, verse: 1 }, to: { chapter: 5, verse: 2 } }] });
    expect(recent.map((passage) => passage.ranges[0]!.from.chapter)).toEqual([5, 12, 11, 10, 9, 8, 7, 6, 4, 3]);
  });
});

describe("the Bible read and the smallest size, as stored", () => {
  const installed = [{ file: "almeida.sqlite" }, { file: "web.sqlite" }];
  it.each<[string, unknown, string | undefined]>([
    ["the kept Bible, installed", "web.sqlite", "web.sqlite"],
    ["a kept Bible removed since: the first installed", "kjv.sqlite", "almeida.sqlite"],
    ["none kept", null, "almeida.sqlite"],
    ["a kept value that is no name", 3, "almeida.sqlite"],
  ])("%s", (_name, stored, expected) => {
    expect(chosenBible(versionFromStored(stored), installed)).toBe(expected);
  });

  it("reads no Bible when none is installed", () => {
    expect(chosenBible("web.sqlite", [])).toBeUndefined();
  });

  it.each<[unknown, number]>([
    [32, 32],
    [20, 20],
    [27, 28],
    ["32", 28],
    [undefined, 28],
    [1000, 28],
  ])("takes %j as the smallest size %i", (stored, expected) => {
    expect(minimumFromStored(stored)).toBe(expected);
  });
});
