import { useLayoutEffect, useMemo, useState } from "preact/hooks";
import type { HymnRecord, Presented } from "../catalogue";
import type { RemoteOrderEntry } from "../host/bridge";
import { leavesHymn, type PassagePreview, type Side } from "../presentation/entries";
import { relayLive } from "../presentation/relay";
import { buildSlides, slideAt, type Slide } from "../presentation/slides";
import { openPlace, step, type Move, type Neighbours, type Place } from "../presentation/step";
import { useFirstSlideShown } from "../presentation/useFirstSlideShown";
import { useRemoteRelay } from "../presentation/useRemoteRelay";
import { usePresentationKeys } from "../presentation/usePresentationKeys";
import { AudienceStage } from "./AudienceStage";
import { LivePreview, OperatorCards, OperatorControls, OperatorFailed } from "./OperatorParts";
import { previewScale, slideLabel } from "./operator";

/** The size the preview is fitted into, in CSS pixels; the projector's aspect decides the rest. */
export const PREVIEW_BOX = { width: 480, height: 300 } as const;

/** The audience's size when the host has not said (a 16:9 projector). */
const DEFAULT_PROJECTOR = { width: 1920, height: 1080 } as const;

/** How many of a slide's lines its card shows. */
const CARD_LINES = 2;

export interface OperatorViewProps {
  hymn: HymnRecord;
  index: number;
  size: number;
  black: boolean;
  /** The audience window's monitor, whose size and aspect the preview copies. */
  projector: { width: number; height: number } | undefined;
  setIndex: (index: number) => void;
  /** One press of − (−1) or + (1) from the size fitted to the projector. */
  stepSize: (by: 1 | -1) => void;
  setBlack: (black: boolean) => void;
  /** Ends the hymn and returns to the library. */
  end: () => void;
  /** The hymns around this one in the service order, when it is in it. */
  previousHymn?: HymnRecord | undefined;
  nextHymn?: HymnRecord | undefined;
  /** Makes `hymn` the one projected (and opened), live at slide `index`: stepping past an end of this one. */
  onCross?: (hymn: HymnRecord, index: number) => void;
  /** The passages of the order just before and after this hymn, where those are passages. */
  previousPassage?: PassagePreview | undefined;
  nextPassage?: PassagePreview | undefined;
  /** Makes the passage on that side the one projected: stepping past an end of this hymn. */
  onLeave?: (side: Side) => void;
  /** The host gave up on the audience page; `retry` asks for a fresh one. */
  failed?: boolean;
  retry?: () => void;
  /** The service order as the remote lists it, sent with what is live. */
  remoteOrder?: readonly RemoteOrderEntry[];
  /** Told when a hymn's first slide is first live from here, for the usage log. */
  onFirstSlide?: (presented: Presented) => void;
}

const NO_ORDER: readonly RemoteOrderEntry[] = [];

/**
 * The main window while the audience window shows a hymn: what is live and what comes next, every
 * slide as a card to jump to, the size, black and the end of the hymn. It drives the audience only
 * through the values it hands back; the stage it previews is the audience's own, drawn at the
 * projector's size and scaled down.
 */
export function OperatorView(props: OperatorViewProps) {
  const { hymn, index, size, black, projector, setIndex, stepSize, setBlack, end, previousHymn, nextHymn, onCross, failed, retry, remoteOrder = NO_ORDER, onFirstSlide } = props;
  const { previousPassage, nextPassage, onLeave } = props;
  // The hymn whose chorus was added after its last verse, for the rest of its presentation. Only the
  // index reaches the projector, so a view taking over at that index (after an unplug) finds it again.
  const [addedFor, setAddedFor] = useState(() => (openPlace(hymn, index).chorusAfterLast ? hymn.id : null));
  const place: Place = { hymn, index, chorusAfterLast: addedFor === hymn.id };
  const slides = useMemo(() => buildSlides(hymn, { chorusAfterLast: place.chorusAfterLast }), [hymn, place.chorusAfterLast]);
  const around: Neighbours = onCross ? { previous: previousHymn, next: nextHymn } : {};
  const outside = { previous: onLeave !== undefined && previousPassage !== undefined, next: onLeave !== undefined && nextPassage !== undefined };
  const stage = projector ?? DEFAULT_PROJECTOR;
  const scale = previewScale(stage, PREVIEW_BOX);
  /**
   * Where `how` takes the live slide, or `place` itself. The projector is told real slides only, so
   * a hymn without slides stays at 0 where the window's presentation would step to −1.
   */
  const stepLive = (how: Move) => {
    const to = step(place, how, around);
    return to.index < 0 ? place : to;
  };
  // What → would make live: the panel and the key cannot disagree.
  const upcoming = stepLive({ type: "next" });
  // Past the last slide, the passage of the order after this hymn.
  const beyond = upcoming === place && leavesHymn(place, { type: "next" }, outside) ? nextPassage : undefined;
  useFirstSlideShown(hymn, index, onFirstSlide);

  // The library beneath keeps its focused element (the present button), where Enter would
  // start the hymn again from the top.
  useLayoutEffect(() => {
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  }, []);

  const move = (how: Move) => {
    const to = stepLive(how);
    if (to === place) {
      const side = leavesHymn(place, how, outside);
      if (side) onLeave?.(side);
      return;
    }
    setAddedFor(to.chorusAfterLast ? to.hymn.id : null);
    if (to.hymn !== hymn) onCross?.(to.hymn, to.index);
    else setIndex(to.index);
  };

  usePresentationKeys({ mode: "operator", parts: true, move, toggleBlack: () => setBlack(!black), end });
  useRemoteRelay(relayLive(place, upcoming, black, beyond && { passage: beyond }), remoteOrder);

  return (
    <div class="operator">
      <header class="operator-header">
        <div>
          <p>Hino {hymn.number}</p>
          <h1>{hymn.title}</h1>
          {nextHymn ? (
            <div class="operator-following">
              A seguir: <b>{nextHymn.number}</b> {nextHymn.title}
            </div>
          ) : (
            nextPassage &&
            onLeave && (
              <div class="operator-following">
                A seguir: <b>{nextPassage.title}</b> {nextPassage.number}
              </div>
            )
          )}
        </div>
        <OperatorControls size={size} stepSize={stepSize} black={black} setBlack={setBlack} end={end} />
      </header>
      <OperatorFailed failed={failed} retry={retry} />
      <div class="operator-body">
        <section class="operator-now">
          <LivePreview stage={stage} scale={scale} black={black}>
            <AudienceStage hymn={hymn} index={index} size={size} black={black} />
          </LivePreview>
          <h2>A seguir</h2>
          <div class="operator-next" style={{ width: `${stage.width * scale}px` }}>
            <NextSlide from={place} to={upcoming} beyond={beyond} />
          </div>
        </section>
        <OperatorCards slides={slides} index={index} onPick={(i) => move({ type: "slide", index: i })} kind={(slide) => (slide.type === "chorus" ? "chorus" : undefined)}>
          {(slide) => <SlideText slide={slide} lines={CARD_LINES} />}
        </OperatorCards>
      </div>
    </div>
  );
}

/**
 * The slide that → makes live: the next of this hymn, the first of the next hymn of the order
 * (under its number and title), the passage of the order after it (under its reference and
 * version, with its first verses), or "Fim do hino" when nothing follows.
 */
function NextSlide({ from, to, beyond }: { from: Place; to: Place; beyond: PassagePreview | undefined }) {
  if (to === from && beyond) {
    return (
      <>
        <p class="operator-next-hymn">
          Bíblia · {beyond.title} · {beyond.number}
        </p>
        {beyond.lines.map((line, i) => (
          <span key={i}>{line}</span>
        ))}
      </>
    );
  }
  if (to === from) return <p class="operator-next-end">Fim do hino</p>;
  const slide = slideAt(buildSlides(to.hymn, { chorusAfterLast: to.chorusAfterLast }), to.index);
  return (
    <>
      {to.hymn !== from.hymn && (
        <p class="operator-next-hymn">
          Hino {to.hymn.number} · {to.hymn.title}
        </p>
      )}
      <SlideText slide={slide} lines={slide.lines.length} />
    </>
  );
}

/** A slide's label, "Verso N" or "Coro", over its first `lines` lines. */
function SlideText({ slide, lines }: { slide: Slide; lines: number }) {
  return (
    <>
      <b>{slideLabel(slide)}</b>
      {slide.lines.slice(0, lines).map((line, i) => (
        <span key={i}>{line}</span>
      ))}
    </>
  );
}
