import type { RefObject } from "preact";
import { useLayoutEffect, useState } from "preact/hooks";
import { largestFitting } from "../fit/fit";

/** The smallest lyric size the stage page goes down to before a line wraps (at a space). */
export const STAGE_MIN_SIZE = 14;
/** The share of the stage's width the words may take: their margins, and a little air. */
const STAGE_FIT_WIDTH = 0.96;

/**
 * The lyric size for the live slide on the stage page: the largest, up to `cap`, at which each of
 * `lines` fits the stage (`stage`, the element the words are drawn in) on one line, and all of
 * them its height. Measured on `measure`, a hidden block of the stage's own lyric classes, each
 * line unbroken; a narrow phone gets a smaller size rather than phrases broken in two. At the
 * smallest size a line that still does not fit wraps, at spaces only.
 */
export function useStageFit(
  stage: RefObject<HTMLElement>,
  measure: RefObject<HTMLElement>,
  lines: readonly string[],
  cap: (width: number, height: number) => number,
): number {
  const [size, setSize] = useState(STAGE_MIN_SIZE);
  const [box, setBox] = useState({ width: 0, height: 0 });

  useLayoutEffect(() => {
    const element = stage.current;
    if (!element) return undefined;
    const read = () => setBox({ width: element.clientWidth, height: element.clientHeight });
    read();
    const observer = new ResizeObserver(read);
    observer.observe(element);
    return () => observer.disconnect();
  }, [stage]);

  const text = lines.join("\n");
  useLayoutEffect(() => {
    const block = measure.current;
    if (!block || box.width === 0) return undefined;
    let current = true;
    const fit = () => {
      if (!current) return;
      const fits = (candidate: number) => {
        block.style.fontSize = `${candidate}px`;
        const rect = block.getBoundingClientRect();
        return rect.width <= box.width * STAGE_FIT_WIDTH && rect.height <= box.height;
      };
      const high = Math.max(STAGE_MIN_SIZE, cap(box.width, box.height));
      setSize(largestFitting(fits, STAGE_MIN_SIZE, high));
    };
    // Measured in the lyrics' own face: once it has loaded, so the size does not change under
    // a slide already shown.
    const style = getComputedStyle(block);
    const font = `${style.fontWeight} 40px ${style.fontFamily}`;
    if (!document.fonts || document.fonts.check(font)) fit();
    else document.fonts.load(font).then(fit, fit);
    return () => {
      current = false;
    };
  }, [text, box, measure, cap]);

  return size;
}
