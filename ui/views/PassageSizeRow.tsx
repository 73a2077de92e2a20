import { PASSAGE_MINIMUM_CHOICES } from "../state";

export interface PassageSizeRowProps {
  /** The smallest size a passage is projected at, in px at a 1080-px-high projector. */
  minimum: number;
  setMinimum: (minimum: number) => void;
}

const LABEL = "Letra mínima das passagens";

/**
 * The smallest size a Bible passage is projected at. A passage is fitted to the projector, one
 * size for all its slides, never below this; a verse that does not fit at it is split between slides.
 */
export function PassageSizeRow({ minimum, setMinimum }: PassageSizeRowProps) {
  return (
    <div class="settings-row">
      <div>
        <b>{LABEL}</b>
        <small>Uma passagem da Bíblia nunca é projectada mais pequena; um versículo que não caiba é dividido.</small>
      </div>
      <select class="settings-select" aria-label={LABEL} value={String(minimum)} onChange={(event) => setMinimum(Number(event.currentTarget.value))}>
        {PASSAGE_MINIMUM_CHOICES.map((size) => (
          <option key={size} value={String(size)}>
            {`${size} px`}
          </option>
        ))}
      </select>
    </div>
  );
}
