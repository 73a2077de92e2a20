import { useEffect, useRef } from "preact/hooks";
import { Cross, Undo } from "../icons";

/** The line that offers to bring back the hymn just deleted. */
export function UndoBar({ title, onUndo, onDismiss }: { title: string; onUndo: () => void; onDismiss: () => void }) {
  return (
    <div class="store-notice own-undo" role="status">
      <span>{`\u201c${title}\u201d foi para os apagados.`}</span>
      <button type="button" class="own-undo-action" onClick={onUndo}>
        <Undo />
        {" Desfazer"}
      </button>
      <button type="button" aria-label="Fechar aviso" onClick={onDismiss}>
        <Cross />
      </button>
    </div>
  );
}

/** Asks before an unsaved edit is left; Escape stays. */
export function LeaveDialog({ onStay, onLeave }: { onStay: () => void; onLeave: () => void }) {
  const stay = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    stay.current?.focus();
    const listener = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      onStay();
    };
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  }, [onStay]);
  return (
    <div class="leave-backdrop">
      <div class="leave-dialog" role="alertdialog" aria-modal="true" aria-labelledby="leave-title">
        <h2 id="leave-title">Há alterações por guardar neste hino.</h2>
        <p>Se sair agora, as alterações perdem-se.</p>
        <div>
          <button type="button" ref={stay} class="editor-cancel" onClick={onStay}>
            Continuar a editar
          </button>
          <button type="button" class="present" onClick={onLeave}>
            Sair sem guardar
          </button>
        </div>
      </div>
    </div>
  );
}
