// The lyric size steps of the presentation head. The bounds clamp without snapping to the step:
// from 38 upward 42, 46, …, 86, then 88; from 88 downward 84, 80, …, 28, then 26.

/** The lyric size at every start, and the audience's until the operator's page sends one. */
export const INITIAL_PRESENTATION_FONT_SIZE = 38;
/** The smallest lyric size, in CSS pixels. */
export const MIN_FONT_SIZE = 26;
/** The largest lyric size, in CSS pixels. */
export const MAX_FONT_SIZE = 88;
/** What one press of smaller or larger changes. */
export const FONT_SIZE_STEP = 4;

/** The size after a press of the smaller button. */
export function smallerSize(size: number): number {
  return Math.max(MIN_FONT_SIZE, size - FONT_SIZE_STEP);
}

/** The size after a press of the larger button. */
export function largerSize(size: number): number {
  return Math.min(MAX_FONT_SIZE, size + FONT_SIZE_STEP);
}
