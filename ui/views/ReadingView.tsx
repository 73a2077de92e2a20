import type { ComponentChildren } from "preact";
import type { HymnRecord } from "../catalogue";
import { Heart, Pencil, Trash, Upload } from "../icons";
import { PresentFooter } from "./PresentFooter";
import { ServiceToggle } from "./ServiceToggle";

export interface ReadingViewProps {
  hymn: HymnRecord;
  favorite: boolean;
  onToggleFavorite: () => void;
  /** Whether the hymn is in the service order. */
  inService: boolean;
  onToggleService: () => void;
  onPresent: () => void;
  /** A line for the user beside the present button, where nothing else stands. */
  notice?: ComponentChildren;
  /** An own hymn's actions; absent for the collection's hymns. */
  own?: { onEdit: () => void; onDelete: () => void; onKeep?: () => void; onExport?: () => void };
}

/**
 * One hymn for reading: title and category beside the service and favourite buttons, the verses
 * with the chorus once inside the first verse's block, and the present button.
 */
export function ReadingView({ hymn, favorite, onToggleFavorite, inService, onToggleService, onPresent, notice, own }: ReadingViewProps) {
  return (
    <article class="hymn-detail">
      <header class="hymn-detail-header">
        <div>
          <h1>{hymn.title}</h1>
          <p>
            {hymn.own?.duplicate ? (hymn.category === "" ? hymn.own.file : `${hymn.category} · ${hymn.own.file}`) : hymn.category}
          </p>
        </div>
        <div class="hymn-detail-actions">
          {own && (
            <>
              {own.onKeep && (
                <button type="button" class="detail-own" onClick={own.onKeep}>
                  Manter esta
                </button>
              )}
              <button type="button" class="detail-own" onClick={own.onEdit}>
                <Pencil />
                {" Editar"}
              </button>
              <button type="button" class="detail-own" onClick={own.onDelete}>
                <Trash />
                {" Apagar"}
              </button>
              {own.onExport && (
                <button type="button" class="detail-own" onClick={own.onExport}>
                  <Upload />
                  {" Exportar…"}
                </button>
              )}
            </>
          )}
          <ServiceToggle inService={inService} onToggle={onToggleService} />
          <button
            type="button"
            class={favorite ? "detail-favorite active" : "detail-favorite"}
            aria-label="Favourite"
            aria-pressed={favorite ? "true" : "false"}
            onClick={onToggleFavorite}
          >
            <Heart />
          </button>
        </div>
      </header>
      <div class="hymn-detail-lyrics">
        {hymn.verses.map((verse, index) => (
          <div class="hymn-verse" key={index}>
            {verse.map((line, lineIndex) => (
              <p key={lineIndex}>{line}</p>
            ))}
            {index === 0 && hymn.chorus.length > 0 && (
              <div class="hymn-chorus">
                <small>Wuyelelo</small>
                {hymn.chorus.map((line, lineIndex) => (
                  <p key={lineIndex}>{line}</p>
                ))}
              </div>
            )}
          </div>
        ))}
      </div>
      <PresentFooter notice={notice} onPresent={onPresent} />
    </article>
  );
}
