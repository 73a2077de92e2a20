import { describe, expect, it } from "vitest";
import { disabledSteps, openStage, stageReducer, type Stage, type StageEvent } from "./stage";

const HYMN = 7;
const prev: StageEvent = { type: "previous" };
const next: StageEvent = { type: "next" };
const left: StageEvent = { type: "left" };
const entered: StageEvent = { type: "entered" };
const go = (index: number): StageEvent => ({ type: "go", index });

function play(count: number, events: readonly StageEvent[]): Stage {
  return events.reduce(stageReducer, openStage(HYMN, count));
}

/** "current 2, shown 0 leaving": the whole stage of one hymn on one line. */
function brief(stage: Stage): string {
  return `current ${stage.current.index}, shown ${stage.shown.index} ${stage.phase}`;
}

describe("stepping the current slide", () => {
  // The opening entrance and each step's leave and entrance run to their ends, so only the index
  // is under test here.
  const settled = (event: StageEvent) => [event, left, entered];

  it.each<[string, number, StageEvent[], number]>([
    ["opens at slide 0", 5, [], 0],
    ["next steps forward", 5, [next, next].flatMap(settled), 2],
    ["next stops at the last slide", 5, [next, next, next, next, next, next].flatMap(settled), 4],
    ["previous stops at slide 0", 5, [prev], 0],
    ["previous steps back", 5, [go(3), prev].flatMap(settled), 2],
    ["an indicator goes straight to its slide", 5, settled(go(4)), 4],
    ["one slide: next changes nothing", 1, [next], 0],
    ["no slides: next goes to −1", 0, settled(next), -1],
    ["no slides: next at −1 stays there", 0, [next, next].flatMap(settled), -1],
    ["no slides: previous from −1 comes back to 0", 0, [next, prev].flatMap(settled), 0],
  ])("%s", (_name, count, events, index) => {
    const stage = play(count, [entered, ...events]);
    expect(stage.current.index).toBe(index);
    expect(brief(stage)).toBe(`current ${index}, shown ${index} still`);
  });

  it.each<[string, number, StageEvent[]]>([
    ["previous on the first slide", 5, [entered, prev]],
    ["next on the last slide", 5, [go(4), left, entered, next]],
    ["next on a one-slide hymn", 1, [entered, next]],
    ["the indicator of the current slide", 5, [entered, go(0)]],
  ])("%s starts no animation", (_name, count, events) => {
    const before = play(count, events.slice(0, -1));
    expect(stageReducer(before, events.at(-1)!)).toBe(before);
  });
});

describe("leave, then enter", () => {
  it.each<[string, StageEvent[], string]>([
    ["the view opens with slide 0 entering", [], "current 0, shown 0 entering"],
    ["a step makes the shown slide leave; the new one waits", [entered, next], "current 1, shown 0 leaving"],
    ["the new slide enters only once the leave has ended", [entered, next, left], "current 1, shown 1 entering"],
    ["and then stands still", [entered, next, left, entered], "current 1, shown 1 still"],
    ["a step during the opening entrance makes slide 0 leave", [next], "current 1, shown 0 leaving"],
    ["a step during a later entrance makes the entering slide leave", [entered, next, left, next], "current 2, shown 1 leaving"],
    ["steps during a leave start nothing new", [entered, next, next, next], "current 3, shown 0 leaving"],
    ["the slide current when the leave ends is the one that enters", [entered, next, next, next, left], "current 3, shown 3 entering"],
    ["slides passed during a leave are never shown", [entered, go(4), prev, prev, left], "current 2, shown 2 entering"],
    ["returning to the leaving slide keeps it, with no new entrance", [entered, next, next, prev, prev], "current 0, shown 0 still"],
    ["returning to a slide that was entering also stands it still", [next, left, next, prev], "current 1, shown 1 still"],
    ["after a return, a step leaves again", [entered, next, prev, next], "current 1, shown 0 leaving"],
  ])("%s", (_name, events, expected) => {
    expect(brief(play(5, events))).toBe(expected);
  });

  it.each<[string, StageEvent[], StageEvent]>([
    ["a leave end while nothing leaves", [entered], left],
    ["a leave end after the return to the leaving slide", [entered, next, prev], left],
    ["an entrance end during a leave", [next], entered],
    ["an entrance end at rest", [entered], entered],
  ])("ignores %s", (_name, events, stale) => {
    const before = play(5, events);
    expect(stageReducer(before, stale)).toBe(before);
  });
});

describe("a slide named from outside", () => {
  it("opens at the given slide, entering", () => {
    expect(brief(openStage(HYMN, 5, 3))).toBe("current 3, shown 3 entering");
  });

  it.each<[string, StageEvent[], StageEvent, string]>([
    ["leaves the shown slide, then enters the named one", [entered], { type: "show", hymnId: HYMN, index: 3, count: 5 }, "current 3, shown 0 leaving"],
    ["naming the current slide starts nothing", [entered], { type: "show", hymnId: HYMN, index: 0, count: 5 }, "current 0, shown 0 still"],
    ["a slide named during a leave waits for the leave", [entered, next], { type: "show", hymnId: HYMN, index: 4, count: 5 }, "current 4, shown 0 leaving"],
  ])("%s", (_name, events, show, expected) => {
    expect(brief(stageReducer(play(5, events), show))).toBe(expected);
  });

  it("takes another hymn's slide and count at once", () => {
    const stage = stageReducer(play(5, [entered]), { type: "show", hymnId: 8, index: 2, count: 3 });
    expect(stage).toMatchObject({ count: 3, current: { hymnId: 8, index: 2 }, phase: "leaving" });
    expect(stageReducer(stage, next).current.index).toBe(2);
  });
});

describe("disabledSteps", () => {
  it.each<[string, number, number, { previous: boolean; next: boolean }]>([
    ["first of five", 0, 5, { previous: true, next: false }],
    ["middle of five", 2, 5, { previous: false, next: false }],
    ["last of five", 4, 5, { previous: false, next: true }],
    ["the only slide", 0, 1, { previous: true, next: true }],
    ["no slides, at 0: only Next", 0, 0, { previous: true, next: false }],
    ["no slides, at −1: only Previous", -1, 0, { previous: false, next: true }],
  ])("%s", (_name, index, count, expected) => {
    expect(disabledSteps(index, count)).toEqual(expected);
  });
});
