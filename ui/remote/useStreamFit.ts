import type { RefObject } from "preact";
import { useLayoutEffect, useState } from "preact/hooks";
import { STREAM_MIN_SIZE, streamSize } from "./streamFit";

/**
 * The stream's lyric size: the largest at which each of `lines` (a whole hymn's) fits the words'
 * box of `width` × `height` on one line and `rows` of them (with a passage's reference) its height. Measured on `measure`, a hidden
 * block of the words' own face and weight, each line unbroken; once that face has loaded, so the
 * size never changes under a slide already on the stream.
 */
export function useStreamFit(measure: RefObject<HTMLElement>, lines: readonly string[], rows: number, reference: boolean, width: number, height: number): number {
  const [size, setSize] = useState(STREAM_MIN_SIZE);
  const text = lines.join("\n");
  useLayoutEffect(() => {
    const block = measure.current;
    if (!block || width === 0 || height === 0) return undefined;
    let current = true;
    const fit = () => {
      if (!current) return;
      const widest = (candidate: number) => {
        block.style.fontSize = `${candidate}px`;
        return block.getBoundingClientRect().width;
      };
      setSize(streamSize(widest, rows, reference, { width, height }));
    };
    const style = getComputedStyle(block);
    const font = `${style.fontWeight} 40px ${style.fontFamily}`;
    if (!document.fonts || document.fonts.check(font)) fit();
    else document.fonts.load(font).then(fit, fit);
    return () => {
      current = false;
    };
    // The lines are measured as the block draws them: their text is what changes the size.
  }, [text, rows, reference, width, height, measure]);
  return size;
}
