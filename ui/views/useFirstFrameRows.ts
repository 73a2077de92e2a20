import { useEffect, useState } from "preact/hooks";

/**
 * A row of the hymn list: the title's line (19.5 px), 3 px, the category's line (15 px), 22 px of
 * padding and the 1 px bottom border. Every row is laid out once drawn, so the rows that come in
 * the second frame take exactly the height their placeholder held.
 */
export const ROW_HEIGHT = 60.5;

// Once the document's first frame is on screen every later list draws all its rows at once: the
// saving is only worth having while the window is still blank.
let firstFrameShown = false;

/** How many rows fill a list as tall as the window, with one more for a part-shown last row. */
export function rowsFillingWindow(windowHeight: number): number {
  return Math.max(1, Math.ceil(windowHeight / ROW_HEIGHT) + 1);
}

/**
 * How many rows of the list to draw now. Styling and laying out all 193 rows takes about as long
 * as the rest of the window's first frame together, although only the first dozen or so can be
 * seen. So the document's first frame draws the rows that fit the window, and the rest come in the
 * frame after it; `placeholderHeight` keeps the list as tall meanwhile, so that its scroll bar does
 * not change between the two frames.
 */
export function useFirstFrameRows(count: number): { drawn: number; placeholderHeight: number } {
  const [limited, setLimited] = useState(!firstFrameShown);
  // Preact runs effects after the frame that the render produced has been painted.
  useEffect(() => {
    if (!limited) return;
    firstFrameShown = true;
    setLimited(false);
  }, [limited]);
  const drawn = limited ? Math.min(count, rowsFillingWindow(window.innerHeight)) : count;
  return { drawn, placeholderHeight: (count - drawn) * ROW_HEIGHT };
}
