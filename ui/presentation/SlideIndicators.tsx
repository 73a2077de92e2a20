import { indicatorLabel, type Slide } from "./slides";

interface SlideIndicatorsProps {
  slides: readonly Slide[];
  /** The current index; −1 (an empty hymn stepped forward) marks none. */
  current: number;
  go: (index: number) => void;
}

/** One dot per slide, the current one drawn as a pill; a click goes to that slide. */
export function SlideIndicators({ slides, current, go }: SlideIndicatorsProps) {
  return (
    <div class="slide-indicators">
      {slides.map((slide, i) => (
        <button
          key={i}
          type="button"
          class={i === current ? "current" : undefined}
          aria-label={indicatorLabel(slide)}
          onClick={() => go(i)}
        />
      ))}
    </div>
  );
}
