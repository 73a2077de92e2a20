import logoUrl from "../assets/logo.png";
import { Cross } from "../icons";
import { Minus, Plus } from "../icons/later";

interface PresentationHeadProps {
  /** The size's − and +: a hymn's bounded steps, or a passage's steps from its fitted size. */
  smaller: () => void;
  larger: () => void;
  close: () => void;
}

/**
 * The head bar: the logo, then the lyric size controls and the close button. The buttons are bare
 * pictures on screen, as on a projector nobody reads them; a screen reader gets their names.
 */
export function PresentationHead({ smaller, larger, close }: PresentationHeadProps) {
  return (
    <div class="phead">
      <div class="pbrand">
        <img src={logoUrl} alt="" />
      </div>
      <div class="controls">
        <button type="button" aria-label="Smaller text" onClick={smaller}>
          <Minus />
        </button>
        <span>Aa</span>
        <button type="button" aria-label="Larger text" onClick={larger}>
          <Plus />
        </button>
        <button type="button" aria-label="Close presentation" onClick={close}>
          <Cross />
        </button>
      </div>
    </div>
  );
}
