import { useLayoutEffect, useReducer } from "preact/hooks";
import { SlideLyrics } from "./SlideLyrics";
import { slideAt, type Slide } from "./slides";
import { openStage, stageReducer } from "./stage";

interface StageBodyProps {
  hymnId: number;
  /** The slides of the hymn as presented now (with the chorus added after its last verse, when it was). */
  slides: readonly Slide[];
  /** The current slide; the body follows it with the leave-then-enter of the stage. */
  index: number;
  size: number;
  /** Words kept whole: a line that must wrap breaks at spaces only (the stage page's narrow screens). */
  wholeWords?: boolean;
}

/**
 * The stage's body: the current slide's lyrics, centred, at the lyric size. A change of slide plays
 * the shown slide's leave before the current one enters, and slides passed during a leave are never
 * drawn. The single-window presentation and the projector (with the operator's preview of it) draw
 * this same body and differ only in what they draw around it.
 */
export function StageBody({ hymnId, slides, index, size, wholeWords = false }: StageBodyProps) {
  const [stage, dispatch] = useReducer(stageReducer, null, () => openStage(hymnId, index));
  // Before paint, so the slide that is leaving is never drawn at rest for a frame first.
  useLayoutEffect(() => dispatch({ type: "show", hymnId, index }), [hymnId, index]);
  const { shown, phase } = stage;
  return (
    <div class="pbody">
      <SlideLyrics key={`${shown.hymnId}:${shown.index}`} slide={slideAt(slides, shown.index)} size={size} phase={phase} report={dispatch} wholeWords={wholeWords} />
    </div>
  );
}
