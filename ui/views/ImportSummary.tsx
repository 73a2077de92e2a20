import { Cross } from "../icons";
import type { HeldSong, ImportOutcome } from "./importer";
import { importHeading } from "../catalogue/imported";

export interface ImportSummaryProps {
  outcome: ImportOutcome;
  /** "Importar mesmo assim" on a duplicate. */
  onImportAnyway: (song: HeldSong) => void;
  /** "Substituir": the song over the hymn of its identity. */
  onReplace: (song: HeldSong) => void;
  /** "Manter os dois": the song as a copy with an identity of its own. */
  onKeepBoth: (song: HeldSong) => void;
  onDismiss: () => void;
}

/**
 * What an import came to, in "Meus hinos": how many songs came in and were refused, each refused
 * file with its reason, and the songs held back for the user: duplicates, and songs whose
 * identity a hymn here has. File names come from the disk and are drawn as text only.
 */
export function ImportSummary({ outcome, onImportAnyway, onReplace, onKeepBoth, onDismiss }: ImportSummaryProps) {
  const { imported, refused, duplicates, conflicts, cancelled } = outcome;
  return (
    <div class="import-summary" role="status">
      <div class="import-summary-head">
        <b>{importHeading(imported, refused.length)}</b>
        <button type="button" aria-label="Fechar o resumo" onClick={onDismiss}>
          <Cross />
        </button>
      </div>
      {cancelled && (
        <small class="import-cancelled">
          Importação cancelada: {cancelled.unfinished === 1 ? "1 ficheiro ficou" : `${cancelled.unfinished} ficheiros ficaram`} por importar.
        </small>
      )}
      {refused.length > 0 && (
        <ul class="import-refused">
          {refused.map((item, index) => (
            <li key={index}>
              <span class="import-file">{item.file}</span>: {item.reason}
            </li>
          ))}
        </ul>
      )}
      {duplicates.length > 0 && (
        <>
          <small>Já existem:</small>
          <ul class="import-held">
            {duplicates.map((song, index) => (
              <li key={index}>
                <span>
                  <span class="import-file">{song.file}</span> — igual a “{song.like}”
                </span>
                <button type="button" onClick={() => onImportAnyway(song)}>
                  Importar mesmo assim
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
      {conflicts.length > 0 && (
        <>
          <small>Já estão aqui (o mesmo hino):</small>
          <ul class="import-held">
            {conflicts.map((song, index) => (
              <li key={index}>
                <span>
                  <span class="import-file">{song.file}</span> — “{song.like}”
                </span>
                <span class="import-choice">
                  <button type="button" onClick={() => onReplace(song)}>
                    Substituir
                  </button>
                  <button type="button" onClick={() => onKeepBoth(song)}>
                    Manter os dois
                  </button>
                </span>
              </li>
            ))}
          </ul>
        </>
      )}
    </div>
  );
}
