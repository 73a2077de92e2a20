import { FolderOpen, Save } from "../icons/later";

/** Under the order's bar in "Culto": "Guardar culto…" (while it lists a hymn) and "Abrir culto…". */
export function ServiceFileBar({ empty, onSave, onOpen }: { empty: boolean; onSave?: () => void; onOpen?: () => void }) {
  return (
    <div class="service-file-bar">
      {onSave && (
        <button type="button" onClick={onSave} disabled={empty}>
          <Save />
          {" Guardar culto…"}
        </button>
      )}
      {onOpen && (
        <button type="button" onClick={onOpen}>
          <FolderOpen />
          {" Abrir culto…"}
        </button>
      )}
    </div>
  );
}
