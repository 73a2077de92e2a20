import type { JSX } from "preact";
import { useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import type { HymnRecord, Presented } from "../catalogue";
import type { RemoteOrderEntry } from "../host/bridge";
import { largerSize, smallerSize } from "./fontSize";
import { OPENING_FADE, releaseWhenFinished } from "./motion";
import { PresentationFoot } from "./PresentationFoot";
import { PresentationHead } from "./PresentationHead";
import { leavesHymn, type PassagePreview, type Side } from "./entries";
import { relayLive } from "./relay";
import { buildSlides } from "./slides";
import { StageBody } from "./StageBody";
import { useFirstSlideShown } from "./useFirstSlideShown";
import { openPlace, step, type Move, type Neighbours, type Place } from "./step";
import { useRemoteRelay } from "./useRemoteRelay";
import { usePresentationKeys } from "./usePresentationKeys";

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
  /** The passages of the order just before and after this hymn, where those are passages. */
  previousPassage?: PassagePreview | undefined;
  nextPassage?: PassagePreview | undefined;
  /** Steps out of this hymn into the passage on that side. */
  onLeave?: (side: Side) => void;
  /** Whether the view fades in as it opens; not when presenting steps into it from a passage. */
  fadeIn?: boolean;
  /** The slide to open at; 0 unless the view takes over a hymn already projected elsewhere. */
  initialIndex?: number;
  /** Told of every change of the current slide, for whoever takes the hymn over afterwards. */
  onIndex?: (index: number) => void;
  /** The service order as the remote lists it, sent with what is live. */
  remoteOrder?: readonly RemoteOrderEntry[];
  /** Told when a hymn's first slide is first shown here, for the usage log. */
  onFirstSlide?: (presented: Presented) => void;
}

const NO_ORDER: readonly RemoteOrderEntry[] = [];

/**
 * The whole-window projection of one hymn, one verse or chorus at a time. The shell draws it in
 * place of the library window and creates it anew at each opening, at slide 0 (or where the
 * projector left off when it was unplugged); its state is where it stands in the hymn and whether
 * the stage is blacked out, which covers the whole view, bars and all. Its hymn changes under it
 * only when stepping across the hymns of the service order.
 */
export function PresentationView(props: PresentationViewProps): JSX.Element {
  const { hymn, size, setSize, close, initialIndex = 0, onIndex, previousHymn, nextHymn, onCross, remoteOrder = NO_ORDER, onFirstSlide } = props;
  const { previousPassage, nextPassage, onLeave, fadeIn = true } = props;
  const [held, setPlace] = useState<Place>(() => openPlace(hymn, initialIndex));
  // The shell's hymn wins: another hymn given from outside opens at its first slide.
  const place = held.hymn.id === hymn.id ? held : openPlace(hymn);
  const slides = useMemo(() => buildSlides(hymn, { chorusAfterLast: place.chorusAfterLast }), [hymn, place.chorusAfterLast]);
  const [black, setBlack] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const around: Neighbours = onCross ? { previous: previousHymn, next: nextHymn } : {};
  const outside = { previous: onLeave !== undefined && previousPassage !== undefined, next: onLeave !== undefined && nextPassage !== undefined };

  useLayoutEffect(() => {
    if (!fadeIn) return;
    const fade = root.current?.animate(OPENING_FADE.keyframes, OPENING_FADE.timing);
    if (fade) releaseWhenFinished(fade);
  }, []); // eslint-disable-line react-hooks/exhaustive-deps

  const currentIndex = place.index;
  useLayoutEffect(() => onIndex?.(currentIndex), [onIndex, currentIndex]);
  useFirstSlideShown(place.hymn, currentIndex, onFirstSlide);

  const move = (how: Move) => {
    const to = step(place, how, around);
    if (to === place) {
      const side = leavesHymn(place, how, outside);
      if (side) onLeave?.(side);
      return;
    }
    setPlace(to);
    if (to.hymn !== hymn) onCross?.(to.hymn);
  };

  usePresentationKeys({ mode: "window", parts: true, move, toggleBlack: () => setBlack((on) => !on), end: close });
  const upcoming = step(place, { type: "next" }, around);
  const leavesNext = upcoming === place && leavesHymn(place, { type: "next" }, outside) !== undefined;
  useRemoteRelay(relayLive(place, upcoming, black, leavesNext && nextPassage ? { passage: nextPassage } : undefined), remoteOrder);

  return (
    <div ref={root} class="presentation">
      <PresentationHead smaller={() => setSize(smallerSize(size))} larger={() => setSize(largerSize(size))} close={close} />
      <StageBody hymnId={hymn.id} slides={slides} index={currentIndex} size={size} />
      <PresentationFoot
        slides={slides}
        current={currentIndex}
        move={move}
        canPrevious={step(place, { type: "previous" }, around) !== place || leavesHymn(place, { type: "previous" }, outside) !== undefined}
        canNext={upcoming !== place || leavesNext}
      />
      {black && <div class="presentation-black" />}
    </div>
  );
}
