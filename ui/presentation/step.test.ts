import { describe, expect, it } from "vitest";
import { buildSlides } from "./slides";
import { openPlace, step, type Move, type Neighbours, type Place, type SteppedHymn } from "./step";

// v1 c1 v2 c2 v3; with the chorus added after the last verse, a sixth slide: c3.
const CHORUS3: SteppedHymn = { id: 1, verses: [["a"], ["b"], ["c"]], chorus: ["x"] };
const PLAIN3: SteppedHymn = { id: 2, verses: [["a"], ["b"], ["c"]], chorus: [] };
// v1 c1: the chorus already follows the only verse.
const ONE_WITH_CHORUS: SteppedHymn = { id: 3, verses: [["a"]], chorus: ["x"] };
const ONE: SteppedHymn = { id: 5, verses: [["a"]], chorus: [] };
const EMPTY: SteppedHymn = { id: 4, verses: [], chorus: ["x"] };
const ELEVEN: SteppedHymn = { id: 11, verses: Array.from({ length: 11 }, (_, i) => [`verse ${i + 1}`]), chorus: [] };
const BEFORE: SteppedHymn = { id: 20, verses: [["a"], ["b"]], chorus: ["x"] }; // v1 c1 v2
const AFTER: SteppedHymn = { id: 21, verses: [["a"]], chorus: [] };
const ORDER: Neighbours<SteppedHymn> = { previous: BEFORE, next: AFTER };

const at = (hymn: SteppedHymn, index: number, chorusAfterLast = false): Place<SteppedHymn> => ({ hymn, index, chorusAfterLast });
/** "1:5+": hymn 1 at slide 5, with the chorus added after its last verse. */
const brief = (place: Place<SteppedHymn>) => `${place.hymn.id}:${place.index}${place.chorusAfterLast ? "+" : ""}`;

const next: Move = { type: "next" };
const previous: Move = { type: "previous" };
const first: Move = { type: "first" };
const last: Move = { type: "last" };
const chorus: Move = { type: "chorus" };
const verse = (number: number): Move => ({ type: "verse", number });
const slide = (index: number): Move => ({ type: "slide", index });

/** [name, from, move, neighbours, where it lands, or "stays" for the very same place]. */
type Case = [string, Place<SteppedHymn>, Move, Neighbours<SteppedHymn>, string];

function expectStep([, from, move, around, expected]: Case): void {
  const to = step(from, move, around);
  if (expected === "stays") expect(to).toBe(from);
  else expect(brief(to)).toBe(expected);
}

describe("stepping within a hymn", () => {
  it.each<Case>([
    ["next", at(CHORUS3, 0), next, {}, "1:1"],
    ["next at the last slide", at(CHORUS3, 4), next, {}, "stays"],
    ["previous", at(CHORUS3, 2), previous, {}, "1:1"],
    ["previous at the first slide", at(CHORUS3, 0), previous, {}, "stays"],
    ["first", at(CHORUS3, 3), first, {}, "1:0"],
    ["last", at(CHORUS3, 1), last, {}, "1:4"],
    ["next in a hymn of one slide", at(ONE, 0), next, {}, "stays"],
    ["last in a hymn of one slide", at(ONE, 0), last, {}, "stays"],
    ["an indicator or card goes straight to its slide", at(CHORUS3, 0), slide(3), {}, "1:3"],
    ["the indicator of the current slide", at(CHORUS3, 3), slide(3), {}, "stays"],
    ["no slides: next goes to −1", at(EMPTY, 0), next, {}, "4:-1"],
    ["no slides: next at −1 stays", at(EMPTY, -1), next, {}, "stays"],
    ["no slides: previous from −1 comes back to 0", at(EMPTY, -1), previous, {}, "4:0"],
    ["no slides: last stays at 0", at(EMPTY, 0), last, {}, "stays"],
  ])("%s", (...testCase) => expectStep(testCase));
});

describe("the chorus key", () => {
  it.each<Case>([
    ["goes from verse 1 to the chorus after it", at(CHORUS3, 0), chorus, {}, "1:1"],
    ["goes from verse 2 to the chorus after it", at(CHORUS3, 2), chorus, {}, "1:3"],
    ["stays on a chorus", at(CHORUS3, 1), chorus, {}, "stays"],
    ["adds the chorus after the last verse, and goes there", at(CHORUS3, 4), chorus, {}, "1:5+"],
    ["goes to the chorus already added", at(CHORUS3, 4, true), chorus, {}, "1:5+"],
    ["stays on the added chorus", at(CHORUS3, 5, true), chorus, {}, "stays"],
    ["goes to the chorus of a one-verse hymn, which already follows its verse", at(ONE_WITH_CHORUS, 0), chorus, {}, "3:1"],
    ["does nothing in a hymn without a chorus", at(PLAIN3, 2), chorus, {}, "stays"],
    ["does nothing in a hymn without verses", at(EMPTY, 0), chorus, {}, "stays"],
  ])("%s", (...testCase) => expectStep(testCase));
});

describe("the added chorus", () => {
  it.each<Case>([
    ["is the last slide: next stays there at the end of the order", at(CHORUS3, 5, true), next, {}, "stays"],
    ["next from it goes on into the next hymn, as from the last verse", at(CHORUS3, 5, true), next, ORDER, "21:0"],
    ["previous from it goes back to the last verse, keeping it", at(CHORUS3, 5, true), previous, {}, "1:4+"],
    ["stays while moving elsewhere in the hymn", at(CHORUS3, 5, true), verse(1), {}, "1:0+"],
    ["last goes to it", at(CHORUS3, 0, true), last, {}, "1:5+"],
    ["next from the last verse reaches it", at(CHORUS3, 4, true), next, ORDER, "1:5+"],
    ["is dropped on stepping into the hymn before", at(CHORUS3, 0, true), previous, ORDER, "20:2"],
  ])("%s", (...testCase) => expectStep(testCase));
});

describe("the digit keys", () => {
  it.each<Case>([
    ["3 shows verse 3, past the choruses", at(CHORUS3, 0), verse(3), {}, "1:4"],
    ["1 shows verse 1", at(CHORUS3, 3), verse(1), {}, "1:0"],
    ["2 in a hymn without a chorus", at(PLAIN3, 0), verse(2), {}, "2:1"],
    ["9 in a hymn of eleven verses", at(ELEVEN, 0), verse(9), {}, "11:8"],
    ["4 in a hymn of three verses does nothing", at(CHORUS3, 2), verse(4), {}, "stays"],
    ["the current verse's digit does nothing", at(CHORUS3, 2), verse(2), {}, "stays"],
    ["1 in a hymn without verses does nothing", at(EMPTY, 0), verse(1), {}, "stays"],
    ["never crosses into another hymn", at(CHORUS3, 4), verse(5), ORDER, "stays"],
  ])("%s", (...testCase) => expectStep(testCase));
});

describe("stepping through the service order", () => {
  it.each<Case>([
    ["next on the last slide goes to the next hymn's first", at(CHORUS3, 4), next, ORDER, "21:0"],
    ["next before the last slide stays in the hymn", at(CHORUS3, 3), next, ORDER, "1:4"],
    ["previous on the first slide goes to the last slide of the hymn before", at(CHORUS3, 0), previous, ORDER, "20:2"],
    ["previous into a hymn without slides lands on its slide 0", at(CHORUS3, 0), previous, { previous: EMPTY }, "4:0"],
    ["next out of a hymn without slides", at(EMPTY, 0), next, ORDER, "21:0"],
    ["first stays within the hymn", at(CHORUS3, 0), first, ORDER, "stays"],
    ["last stays within the hymn", at(CHORUS3, 4), last, ORDER, "stays"],
    ["the last hymn of the order ends the stepping", at(CHORUS3, 4), next, { previous: BEFORE }, "stays"],
  ])("%s", (...testCase) => expectStep(testCase));
});

describe("openPlace", () => {
  it.each<[string, SteppedHymn, number, string]>([
    ["opens at slide 0", CHORUS3, 0, "1:0"],
    ["an index one past the sequence names the added chorus", CHORUS3, 5, "1:5+"],
    ["a hymn that cannot take the added chorus does not get it", PLAIN3, 3, "2:3"],
    ["nor does a one-verse hymn, whose chorus already ends it", ONE_WITH_CHORUS, 2, "3:2"],
  ])("%s", (_name, hymn, index, expected) => {
    expect(brief(openPlace(hymn, index))).toBe(expected);
  });

  it("builds the added chorus as the last verse's chorus", () => {
    expect(buildSlides(CHORUS3, { chorusAfterLast: true }).at(-1)).toEqual({ type: "chorus", number: 3, lines: ["x"] });
  });
});
