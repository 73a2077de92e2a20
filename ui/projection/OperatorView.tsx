import { useEffect, useLayoutEffect, useMemo, useRef } from "preact/hooks";
import type { HymnRecord } from "../catalogue";
import { buildSlides, type Slide } from "../presentation/slides";
import { useWindowKeydown } from "../presentation/useWindowKeydown";
import { Cross, Minus, MonitorOff, Plus } from "../icons";
import { AudienceStage } from "./AudienceStage";
import { operatorKey, previewScale, slideLabel, stepIndex } from "./operator";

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
}

/**
 * The main window while the audience window shows a hymn: what is live and what comes next, every
 * slide as a card to jump to, the size, black and the end of the hymn. It drives the audience only
 * through the values it hands back; the stage it previews is the audience's own, drawn at the
 * projector's size and scaled down.
 */
export function OperatorView(props: OperatorViewProps) {
  const { hymn, index, size, black, projector, setIndex, stepSize, setBlack, end, previousHymn, nextHymn, onCross, failed, retry } = props;
  const slides = useMemo(() => buildSlides(hymn), [hymn]);
  const stage = projector ?? DEFAULT_PROJECTOR;
  const scale = previewScale(stage, PREVIEW_BOX);
  const next = slides[index + 1];

  // The library beneath keeps its focused element (the present button), where Enter would
  // start the hymn again from the top.
  useLayoutEffect(() => {
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  }, []);

  useWindowKeydown((event) => {
    const action = operatorKey(event.key);
    if (!action) return;
    event.preventDefault();
    if (action === "end") end();
    else if (action === "black") setBlack(!black);
    // Past the last slide of a hymn of the service order comes the first slide of the next hymn;
    // before the first, the last slide of the hymn before.
    else if (action === "next" && nextHymn && onCross && index >= slides.length - 1) onCross(nextHymn, 0);
    else if (action === "previous" && previousHymn && onCross && index <= 0) {
      onCross(previousHymn, Math.max(0, buildSlides(previousHymn).length - 1));
    } else setIndex(stepIndex(action, index, slides.length));
  });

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
            {next ? <SlideText slide={next} lines={next.lines.length} /> : <p class="operator-next-end">Fim do hino</p>}
          </div>
        </section>
        <ol class="operator-slides" ref={list}>
          {slides.map((slide, i) => (
            <li key={i}>
              <button
                type="button"
                class={`operator-card${slide.type === "chorus" ? " chorus" : ""}${i === index ? " live" : ""}`}
                aria-current={i === index ? "true" : undefined}
                onClick={() => setIndex(i)}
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
