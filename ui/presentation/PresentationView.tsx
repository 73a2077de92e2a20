import type { JSX } from "preact";
import { useLayoutEffect, useMemo, useReducer, useRef, useState } from "preact/hooks";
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
  /** The slide to open at; 0 unless the view takes over a hymn already projected elsewhere. */
  initialIndex?: number;
  /** Told of every change of the current slide, for whoever takes the hymn over afterwards. */
  onIndex?: (index: number) => void;
}

/**
 * The whole-window projection of one hymn, one verse or chorus at a time. The shell draws it in
 * place of the library window and creates it anew at each opening and for each hymn (it is keyed
 * by the hymn's id), so its hymn never changes under it. It starts at slide 0, or where the
 * projector left off when it was unplugged. Its state is the stage (the current slide and the one
 * drawn) and whether the stage is blacked out, which covers the whole view, bars and all.
 */
export function PresentationView({ hymn, size, setSize, close, initialIndex = 0, onIndex }: PresentationViewProps): JSX.Element {
  const slides = useMemo(() => buildSlides(hymn), [hymn]);
  const [stage, dispatch] = useReducer(stageReducer, slides.length, (count) => openStage(hymn.id, count, initialIndex));
  const [black, setBlack] = useState(false);
  const root = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const fade = root.current?.animate(OPENING_FADE.keyframes, OPENING_FADE.timing);
    if (fade) releaseWhenFinished(fade);
  }, []);

  const currentIndex = stage.current.index;
  useLayoutEffect(() => onIndex?.(currentIndex), [onIndex, currentIndex]);

  useWindowKeydown((event) => {
    // Only the key value counts: a modifier held with an arrow still steps. Presenter remotes send
    // PageDown and PageUp, and "." or "b" for their blank-screen button.
    switch (event.key) {
      case "Escape":
        close();
        break;
      case "ArrowLeft":
      case "PageUp":
        dispatch({ type: "previous" });
        break;
      case "ArrowRight":
      case "PageDown":
      case " ":
        dispatch({ type: "next" });
        break;
      case "b":
      case "B":
      case ".":
        setBlack((on) => !on);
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
      {black && <div class="presentation-black" />}
    </div>
  );
}
