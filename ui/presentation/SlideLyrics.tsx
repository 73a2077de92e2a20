import { Fragment } from "preact";
import { useRef, useState } from "preact/hooks";
import type { PassageStageSlide, Slide } from "./slides";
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
 * view has changed and the slide's index names another hymn's slide. A passage's slide draws its
 * verses with their numbers and its reference at the foot, in proportions of the size that its
 * layout measured with (ui/bible/slides.ts, PASSAGE_LAYOUT).
 */
export function SlideLyrics({ slide: initialSlide, size, phase, report, wholeWords = false }: SlideLyricsProps) {
  const [slide] = useState(initialSlide);
  const ref = useRef<HTMLDivElement>(null);
  useSlideMotion(ref, phase, report);
  if (slide.type === "passage") {
    return (
      <div ref={ref} class="lyrics passage" style={{ fontSize: `${size}px` }}>
        <PassageVerses slide={slide} />
      </div>
    );
  }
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

/**
 * A passage's verses, each led by its number; a verse cut between slides says so at the cut. In
 * two versions, the second's paragraph of each verse follows the first's, in the stage's softer ink.
 */
function PassageVerses({ slide }: { slide: PassageStageSlide }) {
  return (
    <>
      {slide.verses.map((verse, i) => (
        <p key={i} class={verse.second ? (verse.absent ? "second absent" : "second") : verse.absent ? "absent" : undefined}>
          {verse.label !== "" && <span class="verse-number">{verse.label}</span>}
          {verse.continues && <span class="verse-cut">… </span>}
          {verse.text}
          {verse.goesOn && <span class="verse-cut"> …</span>}
        </p>
      ))}
      <p class="passage-foot">{slide.foot}</p>
    </>
  );
}
