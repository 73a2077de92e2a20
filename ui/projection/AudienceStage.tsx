import { useMemo } from "preact/hooks";
import logoUrl from "../assets/logo.png";
import type { HymnRecord } from "../catalogue";
import { slidesShowing } from "../presentation/slides";
import { StageBody } from "../presentation/StageBody";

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

/**
 * The live slide, named only by its index: one past the hymn's sequence is the chorus the
 * operator added after the last verse, so that the projector needs nothing but the index to draw it.
 */
function LiveSlides({ hymn, index, size }: { hymn: HymnRecord; index: number; size: number }) {
  const slides = useMemo(() => slidesShowing(hymn, index), [hymn, index]);
  return <StageBody hymnId={hymn.id} slides={slides} index={index} size={size} />;
}
