import { useMemo } from "preact/hooks";
import logoUrl from "../assets/logo.png";
import type { HymnRecord } from "../catalogue";
import { slidesShowing, type PassageStageSlide } from "../presentation/slides";
import { StageBody } from "../presentation/StageBody";

/** A passage's live slide, and the key of the layout it belongs to. */
export interface ShownPassage {
  readonly key: number;
  readonly slide: PassageStageSlide;
}

export interface AudienceStageProps {
  /** The hymn shown, or undefined for the idle screen (or a passage). */
  hymn: HymnRecord | undefined;
  index: number;
  size: number;
  black: boolean;
  /** A Bible passage's slide, shown in place of a hymn's. */
  passage?: ShownPassage | undefined;
}

/**
 * What the congregation sees, and what the operator's preview draws at the projector's size: the
 * teal ground with the live slide, the logo between hymns, or solid black. The same element drawn
 * twice, so the preview cannot drift from the audience window.
 */
export function AudienceStage({ hymn, index, size, black, passage }: AudienceStageProps) {
  let content = null;
  if (!black) {
    if (passage) content = <LivePassage key="slides" passage={passage} index={index} size={size} />;
    else if (hymn) content = <LiveSlides key="slides" hymn={hymn} index={index} size={size} />;
    else content = <img key="idle" class="audience-logo" src={logoUrl} alt="" />;
  }
  return <div class={black ? "audience-stage black" : "audience-stage"}>{content}</div>;
}

/**
 * The live slide, named only by its index: one past the hymn's sequence is the chorus the
 * operator added after the last verse, so that the projector needs nothing but the index to draw it.
 */
function LiveSlides({ hymn, index, size }: { hymn: HymnRecord; index: number; size: number }) {
  const slides = useMemo(() => slidesShowing(hymn, index), [hymn, index]);
  return <StageBody hymnId={hymn.id} slides={slides} index={index} size={size} />;
}

/**
 * A passage's live slide: only the slide at `index` is known here, which is all the stage body
 * needs, since a slide that leaves keeps what it was drawn with. Its key tells one layout from
 * another (another passage, another size), apart from every hymn's id.
 */
function LivePassage({ passage, index, size }: { passage: ShownPassage; index: number; size: number }) {
  const slides = useMemo(() => {
    const known: PassageStageSlide[] = [];
    known[index] = passage.slide;
    return known;
  }, [passage, index]);
  return <StageBody hymnId={-passage.key} slides={slides} index={index} size={size} />;
}
