// How large a hymn's words can be on the projector: the largest size at which every slide of the
// hymn fits a box of 90 % of the projector's width and 80 % of its height. The margin keeps the
// words off the edges, which many projectors crop, and every slide of the hymn gets the one size,
// so the words never jump from verse to verse.
import { fitsStage, largestFitting } from "../fit/fit";
import { MAX_LIVE_SIZE, MIN_LIVE_SIZE } from "./projection";

/**
 * Measures the blocks under `root` (one lyrics block per slide, each line on one line) at each
 * size tried, and returns the largest at which every block fits `stage`. A block's box counts its
 * margins, so a chorus counts its rule above.
 */
export function measureFittedSize(root: HTMLElement, stage: { width: number; height: number }): number {
  const blocks = [...root.children].filter((child): child is HTMLElement => child instanceof HTMLElement);
  const fits = (size: number) => {
    root.style.fontSize = `${size}px`;
    return blocks.every((block) => {
      const style = getComputedStyle(block);
      const rect = block.getBoundingClientRect();
      const width = rect.width + parseFloat(style.marginLeft) + parseFloat(style.marginRight);
      const height = rect.height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
      return fitsStage({ width, height }, stage);
    });
  };
  return largestFitting(fits, MIN_LIVE_SIZE, MAX_LIVE_SIZE);
}
