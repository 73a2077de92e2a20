import { Cross } from "../../icons";
import type { BibleImportOutcome } from "../../host/bibles";
import type { ImportState } from "./importStore";
import { IMPORT_PROBLEM_TEXT, importCount } from "./texts";

export interface BibleImportNotesProps {
  state: ImportState;
  onCancel: () => void;
  onAnswer: (outcome: BibleImportOutcome, choice: "replace" | "keep-both") => void;
  onDismiss: () => void;
}

/**
 * The import under the section's bar: while it runs, the file being read with a bar and
 * "Cancelar"; once it has ended, how many came in and were refused, each refused file with its
 * reason, and each file of a Bible already installed with "Substituir" and "Manter as duas".
 * Names from the disk are text, never markup.
 */
export function BibleImportNotes({ state, onCancel, onAnswer, onDismiss }: BibleImportNotesProps) {
  if (state.running) {
    const { progress } = state;
    const share = progress?.share ?? 0;
    return (
      <div class="bible-import" role="status">
        <div class="bible-import-line">
          <span>
            {progress
              ? progress.files > 1
                ? `A importar ${progress.file} (${progress.done + 1} de ${progress.files})…`
                : `A importar ${progress.file}…`
              : "A importar…"}
          </span>
          <button type="button" class="own-new" onClick={onCancel}>
            Cancelar
          </button>
        </div>
        <progress max={100} value={Math.round(share * 100)} aria-label="Progresso da importação" />
      </div>
    );
  }
  if (state.failure) {
    return (
      <div class="bible-import" role="alert">
        <div class="bible-import-line">
          <span>{state.failure}</span>
          <button type="button" class="bible-dismiss" aria-label="Fechar" onClick={onDismiss}>
            <Cross />
          </button>
        </div>
      </div>
    );
  }
  if (state.outcomes.length === 0) return null;
  const imported = state.outcomes.filter((outcome) => outcome.problem === "").length;
  const conflicts = state.outcomes.filter((outcome) => outcome.problem === "conflict");
  const refused = state.outcomes.filter((outcome) => outcome.problem !== "" && outcome.problem !== "conflict");
  const cancelled = refused.length > 0 && refused.every((outcome) => outcome.problem === "cancelled");
  return (
    <div class="bible-import" role="status">
      <div class="bible-import-line">
        <b>{cancelled && imported === 0 ? "Importação cancelada" : importCount(imported, refused.length)}</b>
        <button type="button" class="bible-dismiss" aria-label="Fechar" onClick={onDismiss}>
          <Cross />
        </button>
      </div>
      {!cancelled &&
        refused.map((outcome, i) => (
          <small key={`r${i}`}>
            {outcome.file}: {outcome.problem === "" || outcome.problem === "conflict" ? "" : IMPORT_PROBLEM_TEXT[outcome.problem]}
          </small>
        ))}
      {conflicts.map((outcome, i) => (
        <div class="bible-conflict" key={`c${i}`}>
          <small>
            {outcome.file}: «{outcome.name}» já está instalada.
          </small>
          <div>
            <button type="button" class="own-new" onClick={() => onAnswer(outcome, "replace")}>
              Substituir
            </button>
            <button type="button" class="own-new" onClick={() => onAnswer(outcome, "keep-both")}>
              Manter as duas
            </button>
          </div>
        </div>
      ))}
    </div>
  );
}
