import { Fragment } from "preact";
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
  /** Each word kept whole, so that a line too long for its box breaks at spaces only. */
  wholeWords?: boolean;
}

/** A line as words that never break inside, with the spaces between them as they were. */
function WholeWords({ line }: { line: string }) {
  return (
    <>
      {line.split(" ").map((word, i) => (
        <Fragment key={i}>
          {i > 0 && " "}
          <span class="word">{word}</span>
        </Fragment>
      ))}
    </>
  );
}

/**
 * The lyrics block of one slide, one paragraph per line, entering and leaving as `phase` says.
 * Keeping the lines it was created with lets a slide finish leaving even after the hymn under the
 * view has changed and the slide's index names another hymn's slide.
 */
export function SlideLyrics({ slide: initialSlide, size, phase, report, wholeWords = false }: SlideLyricsProps) {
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
        <p key={i}>{wholeWords ? <WholeWords line={line} /> : line}</p>
      ))}
    </div>
  );
}
