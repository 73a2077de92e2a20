import type { JSX } from "preact";
import { useLayoutEffect, useMemo, useReducer, useRef } from "preact/hooks";
import type { HymnRecord } from "../catalogue";
import { OPENING_FADE, releaseWhenFinished } from "./motion";
import { PresentationFoot } from "./PresentationFoot";
import { PresentationHead } from "./PresentationHead";
import { SlideLyrics } from "./SlideLyrics";
import { buildSlides, slideAt } from "./slides";
import { openStage, stageReducer } from "./stage";
import { useWindowKeydown } from "./useWindowKeydown";

interface PresentationViewProps {
  hymn: HymnRecord;
  /** The lyric size in CSS pixels; the shell keeps it, so it outlives the view. */
  size: number;
  setSize: (size: number) => void;
  close: () => void;
}

/**
 * The whole-window projection of one hymn, one verse or chorus at a time. The shell draws it in
 * place of the library window and creates it anew at each opening and for each hymn (it is keyed
 * by the hymn's id), so it always starts at slide 0 and its hymn never changes under it; its only
 * state is the stage (the current slide and the one drawn).
 */
export function PresentationView({ hymn, size, setSize, close }: PresentationViewProps): JSX.Element {
  const slides = useMemo(() => buildSlides(hymn), [hymn]);
  const [stage, dispatch] = useReducer(stageReducer, slides.length, (count) => openStage(hymn.id, count));
  const root = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const fade = root.current?.animate(OPENING_FADE.keyframes, OPENING_FADE.timing);
    if (fade) releaseWhenFinished(fade);
  }, []);

  useWindowKeydown((event) => {
    // Only the key value counts: a modifier held with an arrow still steps.
    switch (event.key) {
      case "Escape":
        close();
        break;
      case "ArrowLeft":
        dispatch({ type: "previous" });
        break;
      case "ArrowRight":
        dispatch({ type: "next" });
        break;
      default:
        return;
    }
    event.preventDefault();
  });

  const { shown, current, phase } = stage;
  return (
    <div ref={root} class="presentation">
      <PresentationHead size={size} setSize={setSize} close={close} />
      <div class="pbody">
        <SlideLyrics
          key={`${shown.hymnId}:${shown.index}`}
          slide={slideAt(slides, shown.index)}
          size={size}
          phase={phase}
          report={dispatch}
        />
      </div>
      <PresentationFoot
        slides={slides}
        current={current.index}
        previous={() => dispatch({ type: "previous" })}
        next={() => dispatch({ type: "next" })}
        go={(index) => dispatch({ type: "go", index })}
      />
    </div>
  );
}
