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
