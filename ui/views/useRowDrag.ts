import type { RefObject } from "preact";
import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import type { DropSide } from "./ServiceRow";

/** How far the pointer must travel before a press on a row becomes a drag rather than a click. */
const DRAG_THRESHOLD_PX = 5;

/** A drag under way: the row held, and where it would land if released now. */
export interface RowDrag {
  readonly id: number;
  readonly startY: number;
  /** Set once the pointer has travelled far enough to make it a drag. */
  readonly moving: boolean;
  readonly anchor: number | undefined;
  readonly side: DropSide;
}

/**
 * Where a row held at `y` would land among the rows of `list` (elements carrying `data-hymn-id`),
 * leaving out the held row itself: before the first row whose middle lies below the pointer, or after
 * the last row.
 */
function dropPlace(list: HTMLElement, heldId: number, y: number): { anchor: number | undefined; side: DropSide } {
  const rows = [...list.querySelectorAll<HTMLElement>("[data-hymn-id]")].filter((row) => Number(row.dataset.hymnId) !== heldId);
  for (const row of rows) {
    const box = row.getBoundingClientRect();
    if (y < box.top + box.height / 2) return { anchor: Number(row.dataset.hymnId), side: "before" };
  }
  const last = rows.at(-1);
  return { anchor: last === undefined ? undefined : Number(last.dataset.hymnId), side: "after" };
}

/**
 * The click that the browser sends after a drag ends over the held row must not open the hymn: it is
 * swallowed once, and forgotten if it never comes.
 */
function swallowNextClick(): void {
  const swallow = (event: MouseEvent) => {
    event.stopPropagation();
    event.preventDefault();
  };
  window.addEventListener("click", swallow, { capture: true, once: true });
  setTimeout(() => window.removeEventListener("click", swallow, { capture: true }), 0);
}

/**
 * Pointer dragging of the rows in `list`: a press on a row, a move past a few pixels, and a release
 * that calls `onDrop` with the row and its new neighbour. Like the resizer's, the window-wide
 * listeners exist only while a row is held.
 */
export function useRowDrag(
  list: RefObject<HTMLElement>,
  onDrop: (id: number, anchor: number, side: DropSide) => void,
): { drag: RowDrag | undefined; press: (event: PointerEvent, id: number) => void } {
  const [drag, setDrag] = useState<RowDrag | undefined>(undefined);
  // The listeners read the drag as it is now, not as it was at their last render.
  const dragRef = useRef<RowDrag | undefined>(undefined);
  const update = useCallback((next: RowDrag | undefined) => {
    dragRef.current = next;
    setDrag(next);
  }, []);
  const held = drag !== undefined;

  const press = useCallback(
    (event: PointerEvent, id: number) => {
      if (event.button !== 0) return;
      update({ id, startY: event.clientY, moving: false, anchor: undefined, side: "before" });
    },
    [update],
  );

  useEffect(() => {
    if (!held) return;
    const move = (event: PointerEvent) => {
      const now = dragRef.current;
      if (!now || !list.current) return;
      if (!now.moving && Math.abs(event.clientY - now.startY) < DRAG_THRESHOLD_PX) return;
      update({ ...now, moving: true, ...dropPlace(list.current, now.id, event.clientY) });
    };
    const release = () => {
      const ended = dragRef.current;
      update(undefined);
      if (!ended?.moving) return;
      swallowNextClick();
      if (ended.anchor !== undefined) onDrop(ended.id, ended.anchor, ended.side);
    };
    const cancel = () => update(undefined);
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", release);
    window.addEventListener("pointercancel", cancel);
    return () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", release);
      window.removeEventListener("pointercancel", cancel);
    };
  }, [held, list, onDrop, update]);

  return { drag, press };
}
