// The size of a passage's words on a stage: the bounds it is fitted within, scaled with the
// stage, and the operator's − and + from the fitted size, 4 px a press as for hymns. Unlike a
// hymn's, a passage's size never goes below its minimum: the press that would is refused.
import { SIZE_STEP } from "../fit/fit";

/** The stage height at which the sizes below are given; a stage of another height scales them. */
export const REFERENCE_STAGE_HEIGHT = 1080;
/** The smallest passage size by default (a setting), in px at a 1080-px-high stage. */
export const DEFAULT_MINIMUM_SIZE = 28;
/** The largest passage size, fitted or stepped to, in px at a 1080-px-high stage. */
export const MAXIMUM_SIZE = 160;

/** The bounds of a passage's size on one stage, in CSS px. */
export interface SizeLimits {
  readonly minimum: number;
  readonly maximum: number;
}

/**
 * The bounds on a stage `stageHeight` px high, for a minimum set at `minimumSetting` px at 1080:
 * the operator's window shows a passage as the projector does, only smaller.
 */
export function sizeLimits(stageHeight: number, minimumSetting = DEFAULT_MINIMUM_SIZE): SizeLimits {
  const scale = stageHeight / REFERENCE_STAGE_HEIGHT;
  const minimum = Math.max(1, Math.round(minimumSetting * scale));
  return { minimum, maximum: Math.max(minimum, Math.round(MAXIMUM_SIZE * scale)) };
}

/**
 * The size after `steps` presses (− counting −1, + counting 1) from the `fitted` size, within the
 * limits: steps carried over from an earlier passage may ask for more than this one allows.
 */
export function passageSize(fitted: number, steps: number, limits: SizeLimits): number {
  return Math.min(limits.maximum, Math.max(limits.minimum, fitted + steps * SIZE_STEP));
}

/**
 * The steps after one press of − (`by` −1) or + (`by` 1), or null when the press is refused: −
 * would go below the minimum, or + above the maximum. A press from a size held at a bound by
 * the limits moves from that size, not from where the steps alone would put it.
 */
export function stepPassage(fitted: number, steps: number, by: 1 | -1, limits: SizeLimits): number | null {
  const size = passageSize(fitted, steps, limits);
  const next = size + by * SIZE_STEP;
  if (next < limits.minimum || next > limits.maximum) return null;
  // The steps whose size is `next`, or the nearest on the far side of `size` when the grid of
  // steps from `fitted` does not pass through it.
  const exact = (next - fitted) / SIZE_STEP;
  return by > 0 ? Math.max(steps + 1, Math.ceil(exact)) : Math.min(steps - 1, Math.floor(exact));
}
