import { ChevronLeft, ChevronRight } from "../icons";
import { SlideIndicators } from "./SlideIndicators";
import type { Slide } from "./slides";
import { disabledSteps } from "./stage";

interface PresentationFootProps {
  slides: readonly Slide[];
  current: number;
  previous: () => void;
  next: () => void;
  go: (index: number) => void;
  /** Whether a hymn of the service order comes before or after this one: the ends then step on. */
  hymnBefore: boolean;
  hymnAfter: boolean;
}

/** The foot bar: Previous, the slide indicators, Next. */
export function PresentationFoot({ slides, current, previous, next, go, hymnBefore, hymnAfter }: PresentationFootProps) {
  const steps = disabledSteps(current, slides.length);
  const disabled = { previous: steps.previous && !hymnBefore, next: steps.next && !hymnAfter };
  return (
    <div class="pfoot">
      <button type="button" disabled={disabled.previous} onClick={previous}>
        <ChevronLeft />
        Previous
      </button>
      <SlideIndicators slides={slides} current={current} go={go} />
      <button type="button" disabled={disabled.next} onClick={next}>
        Next
        <ChevronRight />
      </button>
    </div>
  );
}
