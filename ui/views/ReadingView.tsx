import type { HymnRecord } from "../catalogue";
import { Heart, NumberedList, Play } from "./icons";

export interface ReadingViewProps {
  hymn: HymnRecord;
  favorite: boolean;
  onToggleFavorite: () => void;
  /** Whether the hymn is in the service order. */
  inService: boolean;
  onToggleService: () => void;
  onPresent: () => void;
}

/**
 * One hymn for reading: title and category beside the service and favourite buttons, the verses
 * with the chorus once inside the first verse's block, and the present button.
 */
export function ReadingView({ hymn, favorite, onToggleFavorite, inService, onToggleService, onPresent }: ReadingViewProps) {
  return (
    <article class="hymn-detail">
      <header class="hymn-detail-header">
        <div>
          <h1>{hymn.title}</h1>
          <p>{hymn.category}</p>
        </div>
        <div class="hymn-detail-actions">
          <button
            type="button"
            class={inService ? "detail-service active" : "detail-service"}
            aria-label={inService ? "Retirar do culto" : "Adicionar ao culto"}
            onClick={onToggleService}
          >
            <NumberedList />
          </button>
          <button type="button" class={favorite ? "detail-favorite active" : "detail-favorite"} onClick={onToggleFavorite}>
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
      <footer class="hymn-detail-footer">
        <span />
        <button type="button" class="present" onClick={onPresent}>
          <Play />
          {" Projectar"}
        </button>
      </footer>
    </article>
  );
}
