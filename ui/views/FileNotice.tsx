import type { OwnHymn, Section } from "../catalogue";
import { Cross } from "../icons";

export interface FileNoticeValue {
  readonly text: string;
  /**
   * The section it is shown in: "Meus hinos" for an import or the export of them all, "Culto" for
   * the order's file, where it was made for one hymn's export. The shell gives the section open
   * when it is made to a notice that names none.
   */
  readonly section?: Section;
  /** Own hymns an opened service order names and this computer lacks. */
  readonly missing?: readonly OwnHymn[];
}

/** One line about a file written or read where the user chose, with what it offers next. */
export function FileNotice({ notice, onImportMissing, onDismiss }: { notice: FileNoticeValue; onImportMissing: (missing: readonly OwnHymn[]) => void; onDismiss: () => void }) {
  const missing = notice.missing ?? [];
  return (
    <div class="store-notice file-notice-line" role="status">
      <span>
        {notice.text}
        {missing.length > 0 &&
          ` ${missing.length === 1 ? "Um hino deste culto não está" : `${missing.length} hinos deste culto não estão`} neste computador: ${missing.map((hymn) => `\u201c${hymn.title}\u201d`).join(", ")}.`}
      </span>
      {missing.length > 0 && (
        <button type="button" class="own-undo-action" onClick={() => onImportMissing(missing)}>
          {missing.length === 1 ? "Importar o hino" : "Importar os hinos"}
        </button>
      )}
      <button type="button" aria-label="Fechar a mensagem" onClick={onDismiss}>
        <Cross />
      </button>
    </div>
  );
}
