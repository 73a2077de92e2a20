import type { RefObject } from "preact";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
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
 * that calls `onDrop` with the row and its new neighbour. The window-wide listeners are added at
 * the press itself, not after the next render, so that a quick click's release is never missed, and
 * they go at the release, at a cancel, or when the list goes away.
 */
export function useRowDrag(
  list: RefObject<HTMLElement>,
  onDrop: (id: number, anchor: number, side: DropSide) => void,
): { drag: RowDrag | undefined; press: (event: PointerEvent, id: number) => void } {
  const [drag, setDrag] = useState<RowDrag | undefined>(undefined);
  // The listeners read the drag and the drop callback as they are now, not as they were at the press.
  const dragRef = useRef<RowDrag | undefined>(undefined);
  const onDropRef = useRef(onDrop);
  const stopRef = useRef<(() => void) | undefined>(undefined);
  useLayoutEffect(() => {
    onDropRef.current = onDrop;
  });
  useEffect(() => () => stopRef.current?.(), []);

  const press = useCallback(
    (event: PointerEvent, id: number) => {
      if (event.button !== 0) return;
      stopRef.current?.();
      const update = (next: RowDrag | undefined) => {
        dragRef.current = next;
        setDrag(next);
      };
      const stop = () => {
        window.removeEventListener("pointermove", move);
        window.removeEventListener("pointerup", release);
        window.removeEventListener("pointercancel", stop);
        stopRef.current = undefined;
        update(undefined);
      };
      const move = (moved: PointerEvent) => {
        const now = dragRef.current;
        // A release that never reached this window (outside it, say) ends the drag without a drop.
        if ((moved.buttons & 1) === 0) return stop();
        if (!now || !list.current) return;
        if (!now.moving && Math.abs(moved.clientY - now.startY) < DRAG_THRESHOLD_PX) return;
        update({ ...now, moving: true, ...dropPlace(list.current, now.id, moved.clientY) });
      };
      const release = () => {
        const ended = dragRef.current;
        stop();
        if (!ended?.moving) return;
        swallowNextClick();
        if (ended.anchor !== undefined) onDropRef.current(ended.id, ended.anchor, ended.side);
      };
      window.addEventListener("pointermove", move);
      window.addEventListener("pointerup", release);
      window.addEventListener("pointercancel", stop);
      stopRef.current = stop;
      update({ id, startY: event.clientY, moving: false, anchor: undefined, side: "before" });
    },
    [list],
  );

  return { drag, press };
}
