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
  /** The hymns around this one in the service order, when it is in it. */
  previousHymn?: HymnRecord | undefined;
  nextHymn?: HymnRecord | undefined;
  /** Makes `hymn` the one shown (and the one opened): stepping past an end of this one. */
  onCross?: (hymn: HymnRecord) => void;
  /** The slide to open at; 0 unless the view takes over a hymn already projected elsewhere. */
  initialIndex?: number;
  /** Told of every change of the current slide, for whoever takes the hymn over afterwards. */
  onIndex?: (index: number) => void;
}

/**
 * The whole-window projection of one hymn, one verse or chorus at a time. The shell draws it in
 * place of the library window and creates it anew at each opening, at slide 0 (or where the
 * projector left off when it was unplugged); its state is the stage (the current slide and the one
 * drawn) and whether the stage is blacked out, which covers the whole view, bars and all. Its hymn
 * changes under it only when stepping across the hymns of the service order, which names the new
 * hymn's slide to the stage itself.
 */
export function PresentationView(props: PresentationViewProps): JSX.Element {
  const { hymn, size, setSize, close, initialIndex = 0, onIndex, previousHymn, nextHymn, onCross } = props;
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

  // Past the last slide of a hymn of the service order comes the first slide of the next hymn; before
  // the first, the last slide of the hymn before.
  const next = () => {
    if (nextHymn && onCross && currentIndex >= slides.length - 1) {
      dispatch({ type: "show", hymnId: nextHymn.id, count: buildSlides(nextHymn).length, index: 0 });
      onCross(nextHymn);
    } else {
      dispatch({ type: "next" });
    }
  };
  const previous = () => {
    if (previousHymn && onCross && currentIndex <= 0) {
      const count = buildSlides(previousHymn).length;
      dispatch({ type: "show", hymnId: previousHymn.id, count, index: Math.max(0, count - 1) });
      onCross(previousHymn);
    } else {
      dispatch({ type: "previous" });
    }
  };

  useWindowKeydown((event) => {
    // Only the key value counts: a modifier held with an arrow still steps. Presenter remotes send
    // PageDown and PageUp, and "." or "b" for their blank-screen button.
    switch (event.key) {
      case "Escape":
        close();
        break;
      case "ArrowLeft":
      case "PageUp":
        previous();
        break;
      case "ArrowRight":
      case "PageDown":
      case " ":
        next();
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
        previous={previous}
        next={next}
        go={(to) => dispatch({ type: "go", index: to })}
        hymnBefore={previousHymn !== undefined && onCross !== undefined}
        hymnAfter={nextHymn !== undefined && onCross !== undefined}
      />
      {black && <div class="presentation-black" />}
    </div>
  );
}
