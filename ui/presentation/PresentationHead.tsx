import logoUrl from "../assets/logo.png";
import { Cross, Minus, Plus } from "../icons";
import { largerSize, smallerSize } from "./fontSize";

interface PresentationHeadProps {
  size: number;
  setSize: (size: number) => void;
  close: () => void;
}

/**
 * The head bar: the logo, then the lyric size controls and the close button. The buttons are bare
 * pictures on screen, as on a projector nobody reads them; a screen reader gets their names.
 */
export function PresentationHead({ size, setSize, close }: PresentationHeadProps) {
  return (
    <div class="phead">
      <div class="pbrand">
        <img src={logoUrl} alt="" />
      </div>
      <div class="controls">
        <button type="button" aria-label="Smaller text" onClick={() => setSize(smallerSize(size))}>
          <Minus />
        </button>
        <span>Aa</span>
        <button type="button" aria-label="Larger text" onClick={() => setSize(largerSize(size))}>
          <Plus />
        </button>
        <button type="button" aria-label="Close presentation" onClick={close}>
          <Cross />
        </button>
      </div>
    </div>
  );
}
