import { describe, expect, it } from "vitest";
import { openStage, stageReducer, type Stage, type StageEvent } from "./stage";

const HYMN = 7;
const left: StageEvent = { type: "left" };
const entered: StageEvent = { type: "entered" };
/** Slide `index` of the hymn made current, as any move through it does. */
const to = (index: number, hymnId = HYMN): StageEvent => ({ type: "show", hymnId, index });

function play(events: readonly StageEvent[]): Stage {
  return events.reduce(stageReducer, openStage(HYMN));
}

/** "current 2, shown 0 leaving": the whole stage of one hymn on one line. */
function brief(stage: Stage): string {
  return `current ${stage.current.index}, shown ${stage.shown.index} ${stage.phase}`;
}

describe("leave, then enter", () => {
  it.each<[string, StageEvent[], string]>([
    ["the view opens with slide 0 entering", [], "current 0, shown 0 entering"],
    ["a step makes the shown slide leave; the new one waits", [entered, to(1)], "current 1, shown 0 leaving"],
    ["the new slide enters only once the leave has ended", [entered, to(1), left], "current 1, shown 1 entering"],
    ["and then stands still", [entered, to(1), left, entered], "current 1, shown 1 still"],
    ["a step during the opening entrance makes slide 0 leave", [to(1)], "current 1, shown 0 leaving"],
    ["a step during a later entrance makes the entering slide leave", [entered, to(1), left, to(2)], "current 2, shown 1 leaving"],
    ["steps during a leave start nothing new", [entered, to(1), to(2), to(3)], "current 3, shown 0 leaving"],
    ["the slide current when the leave ends is the one that enters", [entered, to(1), to(2), to(3), left], "current 3, shown 3 entering"],
    ["slides passed during a leave are never shown", [entered, to(4), to(3), to(2), left], "current 2, shown 2 entering"],
    ["returning to the leaving slide keeps it, with no new entrance", [entered, to(1), to(2), to(1), to(0)], "current 0, shown 0 still"],
    ["returning to a slide that was entering also stands it still", [to(1), left, to(2), to(1)], "current 1, shown 1 still"],
    ["after a return, a step leaves again", [entered, to(1), to(0), to(1)], "current 1, shown 0 leaving"],
  ])("%s", (_name, events, expected) => {
    expect(brief(play(events))).toBe(expected);
  });

  it.each<[string, StageEvent[], StageEvent]>([
    ["naming the current slide", [entered], to(0)],
    ["naming the current slide during its entrance", [], to(0)],
    ["a leave end while nothing leaves", [entered], left],
    ["a leave end after the return to the leaving slide", [entered, to(1), to(0)], left],
    ["an entrance end during a leave", [to(1)], entered],
    ["an entrance end at rest", [entered], entered],
  ])("changes nothing on %s", (_name, events, stale) => {
    const before = play(events);
    expect(stageReducer(before, stale)).toBe(before);
  });
});

describe("a slide named from outside", () => {
  it("opens at the given slide, entering", () => {
    expect(brief(openStage(HYMN, 3))).toBe("current 3, shown 3 entering");
  });

  it("takes another hymn's slide as another slide, even at the same index", () => {
    expect(play([entered, to(0, 8)])).toMatchObject({ current: { hymnId: 8, index: 0 }, shown: { hymnId: HYMN, index: 0 }, phase: "leaving" });
    expect(play([entered, to(0, 8), left])).toMatchObject({ shown: { hymnId: 8, index: 0 }, phase: "entering" });
  });
});
