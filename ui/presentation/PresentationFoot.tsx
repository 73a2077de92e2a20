import { ChevronLeft, ChevronRight } from "../views/icons";
import { SlideIndicators } from "./SlideIndicators";
import type { Slide } from "./slides";

interface PresentationFootProps {
  slides: readonly Slide[];
  current: number;
  previous: () => void;
  next: () => void;
  go: (index: number) => void;
}

/**
 * The foot bar: Previous, the slide indicators, Next. Previous is disabled on slide 0 and Next on
 * the last slide; with no slides Next stays enabled, so it can step to −1 and Previous back.
 */
export function PresentationFoot({ slides, current, previous, next, go }: PresentationFootProps) {
  return (
    <div class="pfoot">
      <button type="button" disabled={current === 0} onClick={previous}>
        <ChevronLeft />
        Previous
      </button>
      <SlideIndicators slides={slides} current={current} go={go} />
      <button type="button" disabled={current === slides.length - 1} onClick={next}>
        Next
        <ChevronRight />
      </button>
    </div>
  );
}
