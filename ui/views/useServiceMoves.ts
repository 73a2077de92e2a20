import type { RefObject } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";
import type { ServiceOrderControls } from "./useServiceOrder";

/**
 * Moving a hymn one place up or down the service order from the list: its row's two buttons, and
 * Alt+↑ and Alt+↓ on the selected hymn while the order is shown (`active`). Returns the move.
 *
 * A moved row is taken out of the document and put back, which drops the focus: the control that
 * had it gets it back, so that a second Alt+↓ or a second press of "Descer" moves the same hymn.
 */
export function useServiceMoves(
  list: RefObject<HTMLElement>,
  service: ServiceOrderControls,
  active: boolean,
  selectedId: number | undefined,
): (id: number, step: -1 | 1) => void {
  const refocusRef = useRef<{ id: number; label: string | null } | undefined>(undefined);

  const move = (id: number, step: -1 | 1) => {
    // A hymn already at that end stays, and nothing is redrawn to hand the focus back.
    const to = service.position(id) + step;
    if (to < 1 || to > service.listed.length) return;
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && list.current?.contains(focused)) {
      refocusRef.current = { id, label: focused.getAttribute("aria-label") };
    }
    service.moveBy(id, step);
  };

  useLayoutEffect(() => {
    const target = refocusRef.current;
    if (!target || !list.current) return;
    refocusRef.current = undefined;
    const item = list.current.querySelector(`[data-hymn-id="${target.id}"]`);
    const control = target.label ? item?.querySelector<HTMLButtonElement>(`[aria-label="${target.label}"]`) : null;
    const focus = control && !control.disabled ? control : item?.querySelector<HTMLButtonElement>(".hymn-sidebar-item");
    focus?.focus();
    focus?.scrollIntoView({ block: "nearest" });
  });

  // The keys work wherever the focus is but in the search field, where they belong to the text.
  // The listener follows the selection in the same commit: a key pressed right after the click
  // that selected a hymn already moves it.
  useLayoutEffect(() => {
    if (!active || selectedId === undefined || service.position(selectedId) === 0) return;
    const listener = (event: KeyboardEvent) => {
      if (!event.altKey || (event.key !== "ArrowUp" && event.key !== "ArrowDown")) return;
      if (event.target instanceof HTMLInputElement) return;
      event.preventDefault();
      move(selectedId, event.key === "ArrowUp" ? -1 : 1);
    };
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  });

  return move;
}
