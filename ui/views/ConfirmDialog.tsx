import { useLayoutEffect, useRef } from "preact/hooks";

export interface ConfirmDialogProps {
  /** The question, as the dialog's heading. */
  title: string;
  /** What the action costs, under the heading. */
  detail?: string;
  /** The button that changes nothing, which has the focus and which Escape presses. */
  stayLabel: string;
  /** The button that does what was asked. */
  actLabel: string;
  onStay: () => void;
  onAct: () => void;
}

/**
 * A question asked before a step that cannot be taken back: the step's button beside one that
 * changes nothing. The safe one has the focus, so an Enter pressed out of habit loses nothing.
 *
 * Escape is taken in the capture phase, before the library's own handling of it (which would
 * empty the search field), so that it closes only the dialog.
 */
export function ConfirmDialog({ title, detail, stayLabel, actLabel, onStay, onAct }: ConfirmDialogProps) {
  const stay = useRef<HTMLButtonElement>(null);
  // The latest callback, so that a redraw of the page behind (a status that changed) neither
  // moves the focus nor adds a listener.
  const onStayRef = useRef(onStay);
  useLayoutEffect(() => {
    onStayRef.current = onStay;
  });
  // In the commit that draws the dialog, so that a key pressed at once already meets it.
  useLayoutEffect(() => {
    stay.current?.focus();
    const listener = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      onStayRef.current();
    };
    window.addEventListener("keydown", listener, true);
    return () => window.removeEventListener("keydown", listener, true);
  }, []);
  return (
    <div class="leave-backdrop">
      <div class="leave-dialog" role="alertdialog" aria-modal="true" aria-labelledby="confirm-title">
        <h2 id="confirm-title">{title}</h2>
        {detail && <p>{detail}</p>}
        <div>
          <button type="button" ref={stay} class="editor-cancel" onClick={onStay}>
            {stayLabel}
          </button>
          <button type="button" class="present" onClick={onAct}>
            {actLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
