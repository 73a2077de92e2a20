// How large words can be on a stage: the rule shared by a hymn's fit on the projector and a Bible
// passage's layout. The words may take a box of 90 % of the stage's width and 80 % of its height;
// the margin keeps them off the edges, which many projectors crop. Pure, so that the passage
// layout (loaded only with the Bible) and the projector's measuring both use the one rule.

/** The share of the stage's width and height that the words may take. */
export const FIT_WIDTH = 0.9;
export const FIT_HEIGHT = 0.8;

/** What one press of − or + changes on the projector, hymn or passage, in CSS pixels. */
export const SIZE_STEP = 4;

/**
 * The largest whole size from `low` to `high` for which `fits` holds, given that it holds for
 * every size below one that fits; `low` when even that does not fit.
 */
export function largestFitting(fits: (size: number) => boolean, low: number, high: number): number {
  if (!fits(low)) return low;
  while (low < high) {
    const middle = Math.ceil((low + high) / 2);
    if (fits(middle)) low = middle;
    else high = middle - 1;
  }
  return low;
}

/** Whether a box of `width` × `height` fits the words' share of a stage of `stage`'s size. */
export function fitsStage(box: { width: number; height: number }, stage: { width: number; height: number }): boolean {
  return box.width <= stage.width * FIT_WIDTH && box.height <= stage.height * FIT_HEIGHT;
}
