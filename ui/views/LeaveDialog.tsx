import { useEffect, useRef } from "preact/hooks";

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
