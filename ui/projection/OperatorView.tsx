import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import type { HymnRecord, Presented } from "../catalogue";
import type { RemoteOrderEntry } from "../host/bridge";
import { relayLive } from "../presentation/relay";
import { keyAction } from "../presentation/keys";
import { buildSlides, slideAt, type Slide } from "../presentation/slides";
import { openPlace, step, type Move, type Neighbours, type Place } from "../presentation/step";
import { useRemoteActions } from "../presentation/useRemoteActions";
import { useFirstSlideShown } from "../presentation/useFirstSlideShown";
import { useRemoteRelay } from "../presentation/useRemoteRelay";
import { useWindowKeydown } from "../presentation/useWindowKeydown";
import { Cross, Minus, MonitorOff, Plus } from "../icons";
import { AudienceStage } from "./AudienceStage";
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
  // The hymn whose chorus was added after its last verse, for the rest of its presentation. Only the
  // index reaches the projector, so a view taking over at that index (after an unplug) finds it again.
  const [addedFor, setAddedFor] = useState(() => (openPlace(hymn, index).chorusAfterLast ? hymn.id : null));
  const place: Place = { hymn, index, chorusAfterLast: addedFor === hymn.id };
  const slides = useMemo(() => buildSlides(hymn, { chorusAfterLast: place.chorusAfterLast }), [hymn, place.chorusAfterLast]);
  const around: Neighbours = onCross ? { previous: previousHymn, next: nextHymn } : {};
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
  useFirstSlideShown(hymn, index, onFirstSlide);

  // The library beneath keeps its focused element (the present button), where Enter would
  // start the hymn again from the top.
  useLayoutEffect(() => {
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  }, []);

  const move = (how: Move) => {
    const to = stepLive(how);
    if (to === place) return;
    setAddedFor(to.chorusAfterLast ? to.hymn.id : null);
    if (to.hymn !== hymn) onCross?.(to.hymn, to.index);
    else setIndex(to.index);
  };

  useWindowKeydown((event) => {
    const action = keyAction(event.key, "operator");
    if (!action) return;
    event.preventDefault();
    if (action.type === "end") end();
    else if (action.type === "black") setBlack(!black);
    else move(action);
  });

  // A paired phone's presses are the same moves as the keys (a pick or "present" is the shell's).
  useRemoteActions(({ action }) => {
    if (action === "end") end();
    else if (action === "black") setBlack(!black);
    else if (action === "next" || action === "previous" || action === "chorus") move({ type: action });
  });
  useRemoteRelay(relayLive(place, upcoming, black), remoteOrder);

  const list = useRef<HTMLOListElement>(null);
  useEffect(() => {
    list.current?.querySelector(".live")?.scrollIntoView({ block: "nearest" });
  }, [index]);

  return (
    <div class="operator">
      <header class="operator-header">
        <div>
          <p>Hino {hymn.number}</p>
          <h1>{hymn.title}</h1>
          {nextHymn && (
            <div class="operator-following">
              A seguir: <b>{nextHymn.number}</b> {nextHymn.title}
            </div>
          )}
        </div>
        <div class="operator-controls">
          <div class="operator-size">
            <button type="button" aria-label="Letra mais pequena" onClick={() => stepSize(-1)}>
              <Minus />
            </button>
            <span aria-label="Tamanho da letra">{size}</span>
            <button type="button" aria-label="Letra maior" onClick={() => stepSize(1)}>
              <Plus />
            </button>
          </div>
          <button
            type="button"
            class={black ? "operator-black on" : "operator-black"}
            aria-pressed={black ? "true" : "false"}
            onClick={() => setBlack(!black)}
          >
            <MonitorOff />
            Ecrã preto
          </button>
          <button type="button" class="operator-end" onClick={end}>
            <Cross />
            Terminar
          </button>
        </div>
      </header>
      {failed && (
        <div class="operator-failed" role="alert">
          <span>O ecrã de projecção falhou</span>
          <button type="button" onClick={retry}>
            Tentar de novo
          </button>
        </div>
      )}
      <div class="operator-body">
        <section class="operator-now">
          <h2>{black ? "Ao vivo · ecrã preto" : "Ao vivo"}</h2>
          <div class="operator-preview" style={{ width: `${stage.width * scale}px`, height: `${stage.height * scale}px` }}>
            <div
              class="operator-preview-stage"
              style={{ width: `${stage.width}px`, height: `${stage.height}px`, transform: `scale(${scale})` }}
            >
              <AudienceStage hymn={hymn} index={index} size={size} black={black} />
            </div>
          </div>
          <h2>A seguir</h2>
          <div class="operator-next" style={{ width: `${stage.width * scale}px` }}>
            <NextSlide from={place} to={upcoming} />
          </div>
        </section>
        <ol class="operator-slides" ref={list}>
          {slides.map((slide, i) => (
            <li key={i}>
              <button
                type="button"
                class={`operator-card${slide.type === "chorus" ? " chorus" : ""}${i === index ? " live" : ""}`}
                aria-current={i === index ? "true" : undefined}
                onClick={() => move({ type: "slide", index: i })}
              >
                <SlideText slide={slide} lines={CARD_LINES} />
              </button>
            </li>
          ))}
        </ol>
      </div>
    </div>
  );
}

/**
 * The slide that → makes live: the next of this hymn, the first of the next hymn of the order
 * (under its number and title), or "Fim do hino" when nothing follows.
 */
function NextSlide({ from, to }: { from: Place; to: Place }) {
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
