// What the stage draws, without the DOM: which slide is current, which one is drawn, and whether
// that one is entering, standing still or leaving. A slide change plays the old slide's leave to
// its end before the new slide enters, so the slide drawn can lag the current one; the stage
// reports the ends of its animations back as the events "left" and "entered". Where the current
// slide goes is decided elsewhere (see step.ts) and named to the stage with "show".

/** A slide on screen is the pair (hymn, index): the same index of another hymn is another slide. */
export interface SlideKey {
  readonly hymnId: number;
  readonly index: number;
}

/** What the drawn slide is doing. */
export type SlidePhase = "entering" | "still" | "leaving";

/** The stage's own state. */
export interface Stage {
  /** The current slide: the one the presentation stands on. */
  readonly current: SlideKey;
  /** The slide drawn in the body: the current one, except while an earlier one is leaving. */
  readonly shown: SlideKey;
  readonly phase: SlidePhase;
}

/** A slide made current (by a key, a click, the operator or the service order), and the ends of the stage's animations. */
export type StageEvent =
  | { readonly type: "show"; readonly hymnId: number; readonly index: number }
  | { readonly type: "left" }
  | { readonly type: "entered" };

/** The events by which the stage reports that an animation has run to its end. */
export type MotionEnd = Extract<StageEvent, { readonly type: "left" | "entered" }>;

/** Whether two keys name the same slide. */
export function sameSlide(a: SlideKey, b: SlideKey): boolean {
  return a.hymnId === b.hymnId && a.index === b.index;
}

/** The stage just opened on slide `index` (0 by default) of a hymn: that slide, entering. */
export function openStage(hymnId: number, index = 0): Stage {
  const first = { hymnId, index };
  return { current: first, shown: first, phase: "entering" };
}

/**
 * Makes `key` the current slide. Only a slide at rest or entering starts a leave; during a leave
 * the current slide just changes, since whichever is current when the leave ends is the one that
 * enters. Coming back to the leaving slide cancels its leave: it stands still again, with no
 * second entrance. Moving to the current slide changes nothing and starts nothing.
 */
function moveTo(stage: Stage, key: SlideKey): Stage {
  if (sameSlide(key, stage.current)) return stage;
  if (stage.phase === "leaving") {
    return { ...stage, current: key, phase: sameSlide(key, stage.shown) ? "still" : "leaving" };
  }
  return { ...stage, current: key, phase: "leaving" };
}

/** The stage after `event`. An animation end that does not match the phase is stale and ignored. */
export function stageReducer(stage: Stage, event: StageEvent): Stage {
  switch (event.type) {
    case "show":
      return moveTo(stage, { hymnId: event.hymnId, index: event.index });
    case "left":
      return stage.phase === "leaving" ? { ...stage, shown: stage.current, phase: "entering" } : stage;
    case "entered":
      return stage.phase === "entering" ? { ...stage, phase: "still" } : stage;
  }
}
