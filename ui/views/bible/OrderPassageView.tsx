import type { ComponentChildren } from "preact";
import type { BibleName, ServicePassage } from "../../state";
import { NumberedList } from "../../icons";
import { BibleChoice, MISSING_BIBLE } from "../BibleChoice";
import { PassageReading } from "./PassageReading";
import type { OrderPassageState, PresentedPassage } from "./types";

export interface OrderPassageViewProps {
  passage: ServicePassage;
  /** What it came to here; undefined while it is being read. */
  state: OrderPassageState | undefined;
  /** The Bibles installed, offered where the passage's own is missing. */
  installed: readonly BibleName[];
  onChooseBible: (bible: BibleName) => void;
  /** "Retirar do culto". */
  onRemove: () => void;
  onPresent: (presented: PresentedPassage) => void;
  notice?: ComponentChildren;
}

/**
 * A passage of the service order in the reading view of "Culto": read as the Bible section reads
 * it, with the order's button and "Projectar"; where its Bible is not on this computer, what it is
 * and the Bibles that are, to read it from one of them.
 */
export function OrderPassageView({ passage, state, installed, onChooseBible, onRemove, onPresent, notice }: OrderPassageViewProps) {
  if (state?.state === "ready") {
    const { presented } = state;
    return <PassageReading shown={presented} shape={presented.shape} inService onToggleService={onRemove} onPresent={() => onPresent(presented)} notice={notice} />;
  }
  return (
    <article class="hymn-detail passage-detail">
      <header class="hymn-detail-header">
        <div>
          <h1>{passage.reference}</h1>
          <p>{passage.bible.name}</p>
        </div>
        <div class="hymn-detail-actions">
          <button type="button" class="detail-service active" aria-label="Retirar do culto" onClick={onRemove}>
            <NumberedList />
          </button>
        </div>
      </header>
      <div class="passage-hint absent-bible">
        {state === undefined ? (
          <p>A ler a passagem…</p>
        ) : state.state === "missing" ? (
          <div>
            <p role="status">{MISSING_BIBLE}</p>
            <BibleChoice installed={installed} onChoose={onChooseBible} />
          </div>
        ) : (
          <p role="status">{state.reason}</p>
        )}
      </div>
    </article>
  );
}
