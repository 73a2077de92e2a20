import { useRef, useState } from "preact/hooks";
import type { Slide } from "./slides";
import type { MotionEnd, SlidePhase } from "./stage";
import { useSlideMotion } from "./useSlideMotion";

interface SlideLyricsProps {
  /** Read once: the element is keyed by its slide, and one slide's lines never change. */
  slide: Slide;
  size: number;
  phase: SlidePhase;
  report: (event: MotionEnd) => void;
}

/**
 * The lyrics block of one slide, one paragraph per line, entering and leaving as `phase` says.
 * Keeping the lines it was created with lets a slide finish leaving even after the hymn under the
 * view has changed and the slide's index names another hymn's slide.
 */
export function SlideLyrics({ slide: initialSlide, size, phase, report }: SlideLyricsProps) {
  const [slide] = useState(initialSlide);
  const ref = useRef<HTMLDivElement>(null);
  useSlideMotion(ref, phase, report);
  return (
    <div
      ref={ref}
      class={slide.type === "chorus" ? "lyrics presentation-chorus" : "lyrics"}
      style={{ fontSize: `${size}px` }}
    >
      {slide.lines.map((line, i) => (
        <p key={i}>{line}</p>
      ))}
    </div>
  );
}
