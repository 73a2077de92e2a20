import { useLayoutEffect, useMemo, useReducer } from "preact/hooks";
import logoUrl from "../assets/logo.png";
import type { HymnRecord } from "../catalogue";
import { SlideLyrics } from "../presentation/SlideLyrics";
import { buildSlides, slideAt } from "../presentation/slides";
import { openStage, stageReducer } from "../presentation/stage";

export interface AudienceStageProps {
  /** The hymn shown, or undefined for the idle screen. */
  hymn: HymnRecord | undefined;
  index: number;
  size: number;
  black: boolean;
}

/**
 * What the congregation sees, and what the operator's preview draws at the projector's size: the
 * teal ground with the live slide, the logo between hymns, or solid black. The same element drawn
 * twice, so the preview cannot drift from the audience window.
 */
export function AudienceStage({ hymn, index, size, black }: AudienceStageProps) {
  let content = null;
  if (!black) {
    content = hymn ? (
      <LiveSlides key="slides" hymn={hymn} index={index} size={size} />
    ) : (
      <img key="idle" class="audience-logo" src={logoUrl} alt="" />
    );
  }
  return <div class={black ? "audience-stage black" : "audience-stage"}>{content}</div>;
}

interface LiveSlidesProps {
  hymn: HymnRecord;
  index: number;
  size: number;
}

/**
 * The slide named from outside, with the presentation's own motion: the slide shown leaves before
 * the live one enters, and slides passed during a leave are never drawn.
 */
function LiveSlides({ hymn, index, size }: LiveSlidesProps) {
  const slides = useMemo(() => buildSlides(hymn), [hymn]);
  const [stage, dispatch] = useReducer(stageReducer, null, () => openStage(hymn.id, slides.length, index));
  useLayoutEffect(() => {
    dispatch({ type: "show", hymnId: hymn.id, index, count: slides.length });
  }, [hymn.id, index, slides.length]);
  const { shown, phase } = stage;
  return (
    <div class="pbody">
      <SlideLyrics
        key={`${shown.hymnId}:${shown.index}`}
        slide={slideAt(slides, shown.index)}
        size={size}
        phase={phase}
        report={dispatch}
      />
    </div>
  );
}
