import { ChevronLeft, ChevronRight } from "../icons/later";
import { SlideIndicators } from "./SlideIndicators";
import type { Slide } from "./slides";
import type { Move } from "./step";

interface PresentationFootProps {
  slides: readonly Slide[];
  current: number;
  move: (how: Move) => void;
  /** Whether Previous and Next would move at all: into a hymn of the service order counts. */
  canPrevious: boolean;
  canNext: boolean;
}

/** The foot bar: Previous, the slide indicators, Next. */
export function PresentationFoot({ slides, current, move, canPrevious, canNext }: PresentationFootProps) {
  return (
    <div class="pfoot">
      <button type="button" disabled={!canPrevious} onClick={() => move({ type: "previous" })}>
        <ChevronLeft />
        Previous
      </button>
      <SlideIndicators slides={slides} current={current} go={(index) => move({ type: "slide", index })} />
      <button type="button" disabled={!canNext} onClick={() => move({ type: "next" })}>
        Next
        <ChevronRight />
      </button>
    </div>
  );
}
