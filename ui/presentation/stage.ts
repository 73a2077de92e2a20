// What the presentation shows, without the DOM: which slide is current, which one is drawn, and
// whether that one is entering, standing still or leaving. A slide change plays the old slide's
// leave to its end before the new slide enters, so the slide drawn can lag the current one; the
// view reports the ends of its animations back as the events "left" and "entered".

/** A slide on screen is the pair (hymn, index): the same index of another hymn is another slide. */
export interface SlideKey {
  readonly hymnId: number;
  readonly index: number;
}

/** What the drawn slide is doing. */
export type SlidePhase = "entering" | "still" | "leaving";

/** The presentation's own state. */
export interface Stage {
  /** The slide count of the hymn shown; neither the hymn nor its slides change while the view is shown. */
  readonly count: number;
  /** The current slide: what the indicators, the foot buttons and the keys act on. */
  readonly current: SlideKey;
  /** The slide drawn in the body: the current one, except while an earlier one is leaving. */
  readonly shown: SlideKey;
  readonly phase: SlidePhase;
}

/**
 * The operations of the view, a slide named from outside (what the operator made live, or the
 * neighbouring hymn of the service order), and the ends of its animations.
 */
export type StageEvent =
  | { readonly type: "previous" }
  | { readonly type: "next" }
  | { readonly type: "go"; readonly index: number }
  | { readonly type: "show"; readonly hymnId: number; readonly index: number; readonly count: number }
  | { readonly type: "left" }
  | { readonly type: "entered" };

/** The events by which the view reports that an animation has run to its end. */
export type MotionEnd = Extract<StageEvent, { readonly type: "left" | "entered" }>;

/** Whether two keys name the same slide. */
export function sameSlide(a: SlideKey, b: SlideKey): boolean {
  return a.hymnId === b.hymnId && a.index === b.index;
}

/** The stage of a view just opened on a hymn of `count` slides: slide `index` (0 by default), entering. */
export function openStage(hymnId: number, count: number, index = 0): Stage {
  const first = { hymnId, index };
  return { count, current: first, shown: first, phase: "entering" };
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

/**
 * The stage after `event`. Index steps clamp as the foot buttons do: previous to 0, next to
 * count − 1. With no slides at all next therefore goes to −1 and previous back to 0, both
 * showing the fallback slide. An animation end that does not match the phase is stale and ignored.
 */
export function stageReducer(stage: Stage, event: StageEvent): Stage {
  const { hymnId, index } = stage.current;
  switch (event.type) {
    case "previous":
      return moveTo(stage, { hymnId, index: Math.max(0, index - 1) });
    case "next":
      return moveTo(stage, { hymnId, index: Math.min(stage.count - 1, index + 1) });
    case "go":
      return moveTo(stage, { hymnId, index: event.index });
    case "show":
      return moveTo({ ...stage, count: event.count }, { hymnId: event.hymnId, index: event.index });
    case "left":
      return stage.phase === "leaving" ? { ...stage, shown: stage.current, phase: "entering" } : stage;
    case "entered":
      return stage.phase === "entering" ? { ...stage, phase: "still" } : stage;
  }
}

/**
 * Which foot buttons are disabled at `index` of `count` slides: Previous on slide 0, Next on the
 * last slide. With no slides, Next at 0 is still enabled (it steps to −1) and Previous at −1 too
 * (it steps back to 0).
 */
export function disabledSteps(index: number, count: number): { previous: boolean; next: boolean } {
  return { previous: index === 0, next: index === count - 1 };
}
