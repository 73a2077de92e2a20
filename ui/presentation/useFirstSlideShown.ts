import { useLayoutEffect, useRef } from "preact/hooks";
import type { HymnRecord, Presented } from "../catalogue";

/**
 * Tells `shown` when this view first shows `hymn`'s first slide: at the opening, on stepping into
 * the next hymn of the order, or on stepping back to the start of a hymn entered at its end. Once
 * per hymn for the life of the view, so stepping through a hymn and back to its start says
 * nothing more; a hymn presented again is a new view, and is told again (the log counts it once a
 * day all the same).
 */
export function useFirstSlideShown(hymn: HymnRecord, index: number, shown: ((presented: Presented) => void) | undefined): void {
  const told = useRef(new Set<number>());
  // In the render that draws the slide: a view closed at once (Escape within a frame) has shown it too.
  useLayoutEffect(() => {
    if (index !== 0 || !shown || told.current.has(hymn.id)) return;
    told.current.add(hymn.id);
    shown({ kind: "hymn", hymn });
  }, [hymn, index, shown]);
}
