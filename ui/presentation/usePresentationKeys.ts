import { keyAction, type PresentationMode } from "./keys";
import type { Move } from "./step";
import { useRemoteActions } from "./useRemoteActions";
import { useWindowKeydown } from "./useWindowKeydown";

export interface PresentationKeys {
  /** The window's presentation or the operator view: their keys differ a little. */
  readonly mode: PresentationMode;
  /** Whether the digits and C name the text's parts: a hymn's verses and chorus, not a passage's slides. */
  readonly parts: boolean;
  readonly move: (how: Move) => void;
  readonly toggleBlack: () => void;
  readonly end: () => void;
}

/**
 * The keys of a presentation, a hymn's or a passage's, and a paired phone's presses, which are
 * the same moves (a pick or "present" is the shell's). Without parts, the digits and C are left
 * alone, as the phone's "chorus" is.
 */
export function usePresentationKeys({ mode, parts, move, toggleBlack, end }: PresentationKeys): void {
  useWindowKeydown((event) => {
    const action = keyAction(event.key, mode);
    if (!action) return;
    if (!parts && (action.type === "chorus" || action.type === "verse")) return;
    event.preventDefault();
    if (action.type === "end") end();
    else if (action.type === "black") toggleBlack();
    else move(action);
  });
  useRemoteActions(({ action }) => {
    if (action === "end") end();
    else if (action === "black") toggleBlack();
    else if (action === "next" || action === "previous" || (parts && action === "chorus")) move({ type: action });
  });
}
