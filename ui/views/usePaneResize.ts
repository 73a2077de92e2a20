import { useLayoutEffect } from "preact/hooks";
import { navigationWidth, resizedListWidth } from "./layout";

/**
 * The drag of the list pane's right edge. The window-wide listeners exist only while a drag is
 * under way (`resizing`), from the commit that starts it: a move or a release right after the
 * press must find them (a release missed would leave the list following the pointer with no
 * button held).
 */
export function usePaneResize(
  resizing: boolean,
  navCollapsed: boolean,
  onListWidth: (width: number) => void,
  onResizing: (resizing: boolean) => void,
): void {
  useLayoutEffect(() => {
    if (!resizing) return;
    const move = (event: PointerEvent) => {
      onListWidth(resizedListWidth(event.clientX, navigationWidth(navCollapsed), window.innerWidth));
    };
    const release = () => onResizing(false);
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", release);
    return () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", release);
    };
  }, [resizing, navCollapsed, onListWidth, onResizing]);
}
