import { describe, expect, it } from "vitest";
import type { Monitor } from "../host/bridge";
import type { PassageStageSlide } from "../presentation/slides";
import {
  initialProjection,
  liveFor,
  livePassageFor,
  liveSize,
  projectionReducer,
  replayProjection,
  type ProjectionEffect,
  type ProjectionEvent,
  type PassageStage,
  type ProjectionState,
} from "./projection";
import { beforeProjecting, startsProjecting } from "./idle";

function monitor(name: string, x: number, width: number, height: number, window = false): Monitor {
  return { name, x, y: 0, width, height, scale: 1, primary: window, window };
}

const LAPTOP = monitor("DUMMY0", 0, 1440, 900, true);
const PROJECTOR = monitor("DUMMY1", 1440, 1920, 1080);
const HDMI = monitor("HDMI-1", 3360, 1280, 720);
const BOTH = [LAPTOP, PROJECTOR];

/** Runs `events` from a fresh start; returns the last state and every effect asked for, in order. */
function run(events: readonly ProjectionEvent[]) {
  let state = initialProjection(null);
  const effects: ProjectionEffect[] = [];
  for (const event of events) {
    const transition = projectionReducer(state, event);
    state = transition.state;
    effects.push(...transition.effects);
  }
  return { state, effects };
}

const list = { type: "list-monitors" } as const;
const openOn = (monitor: Monitor, purpose: "present" | "resume" | "idle" | "move") => ({ type: "open-audience", monitor, purpose }) as const;
const opened = (monitor: Monitor, purpose: "present" | "resume" | "idle" | "move", ok = true): ProjectionEvent => ({
  type: "audience-opened",
  monitor,
  purpose,
  opened: ok,
});
const changed = (...monitors: Monitor[]): ProjectionEvent => ({ type: "monitors-changed", monitors });
const present: ProjectionEvent = { type: "present", host: true };
const end: ProjectionEvent = { type: "end" };
const closed: ProjectionEvent = { type: "audience-closed" };
const black = (on: boolean): ProjectionEvent => ({ type: "black", black: on });
const index = (to: number): ProjectionEvent => ({ type: "index", index: to });
/** "Projectar" answered by the host with the laptop and the projector, the audience opened. */
const projecting: ProjectionEvent[] = [present, { type: "monitors-listed", monitors: BOTH }, opened(PROJECTOR, "present")];

describe("the projection's events", () => {
  it.each<[string, ProjectionEvent[], Partial<ProjectionState>, ProjectionEffect[]]>([
    ["without a host, Projectar is the single-window presentation", [{ type: "present", host: false }], { view: "window", audience: undefined }, []],
    ["Projectar lists the monitors and opens the audience on the projector", projecting, { view: "operator", audience: PROJECTOR, index: 0 }, [list, openOn(PROJECTOR, "present")]],
    ["with the laptop alone, Projectar gives the single-window presentation", [present, { type: "monitors-listed", monitors: [LAPTOP] }], { view: "window", audience: undefined }, [list]],
    ["a refused open gives the single-window presentation", [present, { type: "monitors-listed", monitors: BOTH }, opened(PROJECTOR, "present", false)], { view: "window", audience: undefined }, [list, openOn(PROJECTOR, "present")]],
    ["a second hymn goes into the open audience window without asking the host", [...projecting, end, present], { view: "operator", audience: PROJECTOR }, [list, openOn(PROJECTOR, "present")]],
    ["the stored monitor wins, as another window chose it", [{ type: "stored", name: "HDMI-1" }, present, { type: "monitors-listed", monitors: [...BOTH, HDMI] }], { storedMonitor: "HDMI-1" }, [list, openOn(HDMI, "present")]],
    ["Terminar before the host answers leaves the projection on in the library", [present, { type: "monitors-listed", monitors: BOTH }, end, opened(PROJECTOR, "present")], { view: "library", audience: PROJECTOR }, [list, openOn(PROJECTOR, "present")]],
    ["a page loaded anew finds its own audience window in the host's list", [{ type: "monitors-listed", monitors: [LAPTOP, { ...PROJECTOR, audience: true }] }], { view: "library", audience: { ...PROJECTOR, audience: true } }, []],

    // Black ends with the hymn.
    ["B then Escape: the library, and the projector idle, not black", [...projecting, black(true), end], { view: "library", black: false, audience: PROJECTOR }, [list, openOn(PROJECTOR, "present")]],
    ["the next hymn starts at its first slide, visible", [...projecting, index(3), black(true), end, present], { view: "operator", index: 0, black: false }, [list, openOn(PROJECTOR, "present")]],
    ["black between hymns, then Projectar: visible", [...projecting, end, black(true), present], { view: "operator", black: false }, [list, openOn(PROJECTOR, "present")]],
    ["stepping into the order's next hymn under black shows it", [...projecting, index(4), black(true), { type: "cross", index: 0 }], { index: 0, black: false }, [list, openOn(PROJECTOR, "present")]],
    ["the live slide moves on under black", [...projecting, black(true), index(2)], { index: 2, black: true }, [list, openOn(PROJECTOR, "present")]],

    // Unplugged and plugged in again.
    ["unplugged mid-hymn: the window presentation at the same slide", [...projecting, index(2), closed, changed(LAPTOP)], { view: "window", index: 2, audience: undefined, lost: { monitor: "DUMMY1", gone: true, into: "resume" } }, [list, openOn(PROJECTOR, "present")]],
    ["plugged in again mid-hymn: the audience reopens and the operator view returns", [...projecting, index(2), closed, changed(LAPTOP), changed(...BOTH), opened(PROJECTOR, "resume")], { view: "operator", index: 2, audience: PROJECTOR, lost: null }, [list, openOn(PROJECTOR, "present"), openOn(PROJECTOR, "resume")]],
    ["black does not follow the hymn into the window presentation", [...projecting, black(true), closed], { view: "window", black: false }, [list, openOn(PROJECTOR, "present")]],
    ["the unplug itself opens nothing on another monitor", [{ type: "monitors-listed", monitors: [...BOTH, HDMI] }, present, { type: "monitors-listed", monitors: [...BOTH, HDMI] }, opened(PROJECTOR, "present"), closed, changed(LAPTOP, HDMI)], { view: "window" }, [list, openOn(PROJECTOR, "present")]],
    ["after the window presentation ended, a replug changes only the list", [...projecting, closed, changed(LAPTOP), end, changed(...BOTH)], { view: "library", audience: undefined, monitors: BOTH }, [list, openOn(PROJECTOR, "present")]],
    ["another window taking the audience over is not an unplug", [...projecting, closed, changed(...BOTH, HDMI)], { view: "window", lost: { monitor: "DUMMY1", gone: false, into: "resume" } }, [list, openOn(PROJECTOR, "present")]],
    ["unplugged between hymns: the library says nothing is on", [...projecting, end, closed, changed(LAPTOP)], { view: "library", audience: undefined }, [list, openOn(PROJECTOR, "present")]],
    ["plugged in again between hymns: the idle screen goes back on it", [...projecting, end, closed, changed(LAPTOP), changed(...BOTH), opened(PROJECTOR, "idle")], { view: "library", audience: PROJECTOR, lost: null }, [list, openOn(PROJECTOR, "present"), openOn(PROJECTOR, "idle")]],
    ["closed by the user between hymns: a replug opens nothing", [...projecting, end, { type: "close" }, changed(LAPTOP), changed(...BOTH)], { audience: undefined }, [list, openOn(PROJECTOR, "present"), { type: "close-audience" }]],
    ["an idle reopen the host refuses waits for the next change", [...projecting, end, closed, changed(LAPTOP), changed(...BOTH), opened(PROJECTOR, "idle", false)], { audience: undefined, lost: { monitor: "DUMMY1", gone: true, into: "idle" } }, [list, openOn(PROJECTOR, "present"), openOn(PROJECTOR, "idle")]],

    // The choice of monitor.
    ["a monitor chosen while the idle screen is up moves it there", [present, { type: "monitors-listed", monitors: [...BOTH, HDMI] }, opened(PROJECTOR, "present"), end, { type: "chosen", name: "HDMI-1" }, opened(HDMI, "move")], { storedMonitor: "HDMI-1", audience: HDMI, view: "library" }, [list, openOn(PROJECTOR, "present"), openOn(HDMI, "move")]],
    ["choosing the monitor already in use asks nothing", [...projecting, { type: "chosen", name: "DUMMY1" }], { storedMonitor: "DUMMY1", audience: PROJECTOR }, [list, openOn(PROJECTOR, "present")]],
    ["choosing the window's own monitor closes the audience: no projector", [...projecting, end, { type: "chosen", name: "DUMMY0" }], { storedMonitor: "DUMMY0", audience: undefined, view: "library" }, [list, openOn(PROJECTOR, "present"), { type: "close-audience" }]],
    ["with the window's own monitor chosen, Projectar is the window's presentation", [{ type: "stored", name: "DUMMY0" }, present, { type: "monitors-listed", monitors: BOTH }], { view: "window", audience: undefined }, [list]],
    ["choosing with no audience open only keeps the choice", [{ type: "monitors-listed", monitors: BOTH }, { type: "chosen", name: "HDMI-1" }], { storedMonitor: "HDMI-1", audience: undefined }, []],
    ["another window's choice does not move this window's audience", [present, { type: "monitors-listed", monitors: [...BOTH, HDMI] }, opened(PROJECTOR, "present"), { type: "stored", name: "HDMI-1" }], { storedMonitor: "HDMI-1", audience: PROJECTOR }, [list, openOn(PROJECTOR, "present")]],

    // The audience page that keeps dying.
    ["the host's failure is shown", [...projecting, { type: "audience-failed" }], { failed: true, audience: PROJECTOR, view: "operator" }, [list, openOn(PROJECTOR, "present")]],
    ["Tentar de novo asks for a fresh audience on the same monitor", [...projecting, { type: "audience-failed" }, { type: "retry" }], { failed: false }, [list, openOn(PROJECTOR, "present"), openOn(PROJECTOR, "move")]],
    ["the window closed clears the failure", [...projecting, end, { type: "audience-failed" }, closed], { failed: false, audience: undefined }, [list, openOn(PROJECTOR, "present")]],
  ])("%s", (_name, events, expected, effects) => {
    const result = run(events);
    expect(result.state).toMatchObject(expected);
    expect(result.effects).toEqual(effects);
  });
});

describe("what the audience is sent", () => {
  it.each<[string, ProjectionEvent[], number | undefined, ReturnType<typeof liveFor>]>([
    ["nothing without an audience window", [{ type: "present", host: false }], 7, null],
    ["nothing until the hymn is measured against the projector", projecting, 7, null],
    ["nothing while the measure is another hymn's", [...projecting, { type: "fitted", hymnId: 6, size: 90 }], 7, null],
    ["the slide at the fitted size", [...projecting, { type: "fitted", hymnId: 7, size: 90 }, index(2)], 7, { hymnId: 7, index: 2, size: 90, black: false }],
    ["the idle screen after the hymn, not black", [...projecting, { type: "fitted", hymnId: 7, size: 90 }, black(true), end], 7, { hymnId: null, index: 0, size: 90, black: false }],
    ["black between hymns on the idle screen", [...projecting, end, black(true)], 7, { hymnId: null, index: 0, size: 38, black: true }],
  ])("%s", (_name, events, hymnId, expected) => {
    expect(liveFor(run(events).state, hymnId)).toEqual(expected);
  });
});

describe("what the audience is sent of a passage", () => {
  const slide = (number: number, text: string, foot: string): PassageStageSlide => ({
    type: "passage",
    number,
    lines: [`${number} ${text}`],
    verses: [{ label: `${number}`, text, continues: false, goesOn: false }],
    foot,
  });
  const stage: PassageStage = { key: 77, size: 96, slides: [slide(16, "Porque Deus amou", "João 3:16 · Almeida"), slide(17, "Porque Deus enviou", "João 3:17 · Almeida")] };
  const sent = (key: number, index: number, black: boolean, verse: ReturnType<typeof slide>) => ({
    hymnId: null,
    index,
    size: 96,
    black,
    passage: { key, verses: verse.verses, foot: verse.foot },
  });

  it.each<[string, ProjectionEvent[], PassageStage | null, ReturnType<typeof livePassageFor>]>([
    ["nothing without an audience window", [{ type: "present", host: false }], stage, null],
    ["nothing until the passage is laid out for the projector", projecting, null, null],
    ["the live slide's text, its foot, the layout's size", [...projecting, index(1)], stage, sent(77, 1, false, stage.slides[1]!)],
    ["black over it", [...projecting, black(true)], stage, sent(77, 0, true, stage.slides[0]!)],
    ["nothing for an index the layout has no slide for (a size that laid it out anew)", [...projecting, index(5)], stage, null],
    ["the idle screen after the passage", [...projecting, end], stage, { hymnId: null, index: 0, size: 38, black: false }],
  ])("%s", (_name, events, laidOut, expected) => {
    expect(livePassageFor(run(events).state, laidOut)).toEqual(expected);
  });

  it("keeps the text within the host's bounds, counted as the host counts it", () => {
    const long = "é".repeat(2500);
    const many: PassageStageSlide = { ...stage.slides[0]!, verses: Array.from({ length: 120 }, () => ({ label: "1234567890:123", text: long, continues: false, goesOn: true })), foot: "x".repeat(400) };
    const live = livePassageFor(run(projecting).state, { ...stage, slides: [many] })!;
    expect(live.passage!.verses).toHaveLength(100);
    expect([...live.passage!.verses[0]!.text]).toHaveLength(2000);
    expect(live.passage!.verses[0]!.label).toBe("1234567890:1");
    expect(live.passage!.foot).toHaveLength(300);
  });
});

describe("the projector's size", () => {
  const fitted = (hymnId: number, size: number): ProjectionEvent => ({ type: "fitted", hymnId, size });
  const step = (by: 1 | -1): ProjectionEvent => ({ type: "size-step", by });

  it.each<[string, ProjectionEvent[], number]>([
    ["each hymn gets its fitted size", [fitted(1, 96)], 96],
    ["− and + step from there", [fitted(1, 96), step(1), step(1), step(-1)], 100],
    ["the steps carry over to the next hymn", [fitted(1, 96), step(-1), step(-1), fitted(2, 140)], 132],
    ["the largest size is the host's bound", [fitted(1, 398), step(1), step(1)], 400],
    ["a press past a bound is not counted", [fitted(1, 398), step(1), step(1), step(1), step(-1)], 398],
    ["the smallest size is the host's bound", [fitted(1, 10), step(-1), step(-1)], 8],
  ])("%s", (_name, events, size) => {
    expect(liveSize(run(events).state)).toBe(size);
  });
});

// The window's start keeps these events and shows what beforeProjecting makes of them, until the
// reducer takes over by replaying them (useProjection): both must say the same.
describe("before anything is projected", () => {
  const listed = (...monitors: Monitor[]): ProjectionEvent => ({ type: "monitors-listed", monitors });
  it.each<[string, ProjectionEvent[]]>([
    ["the host's first list", [listed(LAPTOP)]],
    ["a projector plugged in and out, and another window's choice", [listed(LAPTOP), changed(...BOTH), { type: "stored", name: "DUMMY1" }, changed(LAPTOP)]],
    ["this window's choice in Settings, then the same choice read back from the store", [listed(...BOTH), { type: "chosen", name: "HDMI-1" }, { type: "stored", name: "HDMI-1" }, changed(...BOTH, HDMI)]],
  ])("%s: the start shows what the reducer's state says, and nothing needs the reducer", (_case, events) => {
    const shown = events.reduce(beforeProjecting, initialProjection(null));
    expect(shown).toEqual(run(events).state);
    expect(replayProjection(null, events)).toEqual(run(events));
    expect(run(events).effects).toEqual([]);
    expect(events.filter(startsProjecting)).toEqual([]);
  });

  it("hands the reducer \"Projectar\" and a list that marks this window's audience open, which it replays from the start", () => {
    const reloaded = listed(LAPTOP, { ...PROJECTOR, audience: true });
    expect([present, { type: "present", host: false } as const, reloaded].every(startsProjecting)).toBe(true);
    const events = [listed(...BOTH), { type: "chosen", name: "DUMMY1" } as const, present];
    expect(replayProjection(null, events)).toEqual(run(events));
    expect(replayProjection(null, events).effects).toEqual([list]);
  });
});
