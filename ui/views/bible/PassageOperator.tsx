import { useLayoutEffect, useMemo } from "preact/hooks";
import { formatReference } from "../../bible";
import { sendRemoteLive, type RemoteOrderEntry } from "../../host/bridge";
import type { PassageStageSlide } from "../../presentation/slides";
import type { Move } from "../../presentation/step";
import { AudienceStage } from "../../projection/AudienceStage";
import { LivePreview, OperatorCards, OperatorControls, OperatorFailed } from "../../projection/OperatorParts";
import { previewScale } from "../../projection/operator";
import { PREVIEW_BOX } from "../../projection/OperatorView";
import type { PassageStage } from "../../projection/projection";
import { movePassage } from "./passageMoves";
import type { PresentedPassage } from "./types";
import { usePassageLayout } from "./usePassageLayout";
import { usePresentationKeys } from "../../presentation/usePresentationKeys";

export interface PassageOperatorProps {
  presented: PresentedPassage;
  /** The audience window's monitor: the stage the passage is laid out for. */
  projector: { width: number; height: number } | undefined;
  index: number;
  black: boolean;
  setIndex: (index: number) => void;
  setBlack: (black: boolean) => void;
  end: () => void;
  minimum: number;
  steps: number;
  setSteps: (steps: number) => void;
  /** The passage as laid out for the projector, which the audience is sent; null until it is. */
  onStage: (stage: PassageStage | null) => void;
  failed?: boolean;
  retry?: () => void;
  remoteOrder?: readonly RemoteOrderEntry[];
}

/** The audience's size when the host has not said (a 16:9 projector). */
const DEFAULT_PROJECTOR = { width: 1920, height: 1080 } as const;
const CARD_LINES = 2;
const NO_ORDER: readonly RemoteOrderEntry[] = [];

/**
 * The main window while the projector shows a passage, as it is for a hymn: the live picture (the
 * audience's own stage, drawn at the projector's size and scaled down), the next slide, every
 * slide as a card, the size with − and +, "Ecrã preto" and "Terminar". The passage is laid out
 * for the projector here, and handed up for the audience to be sent its slides.
 */
export function PassageOperator(props: PassageOperatorProps) {
  const { presented, projector, index, black, setIndex, setBlack, end, minimum, steps, setSteps, onStage, failed, retry, remoteOrder = NO_ORDER } = props;
  const stage = projector ?? DEFAULT_PROJECTOR;
  const { layout, stepSize } = usePassageLayout(presented, stage, minimum, steps, setSteps);
  const slides = useMemo(() => layout?.slides ?? [], [layout]);
  const scale = previewScale(stage, PREVIEW_BOX);
  const title = useMemo(() => formatReference(presented.ranges, presented.shape), [presented]);

  useLayoutEffect(() => {
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
  }, []);
  useLayoutEffect(() => onStage(layout ? { key: layout.key, size: layout.size, slides: layout.slides } : null), [layout, onStage]);
  // Another size lays the passage out anew, perhaps in fewer slides.
  useLayoutEffect(() => {
    if (slides.length > 0 && index > slides.length - 1) setIndex(slides.length - 1);
  }, [slides, index, setIndex]);

  const move = (how: Move) => {
    const to = movePassage(index, slides.length, how);
    if (to !== index) setIndex(to);
  };
  usePresentationKeys({ mode: "operator", parts: false, move, toggleBlack: () => setBlack(!black), end });
  // The phones show hymns only, for now: nothing is live there while a passage is.
  useLayoutEffect(() => sendRemoteLive(null, remoteOrder), []); // eslint-disable-line react-hooks/exhaustive-deps

  const live = slides[index];
  const next = slides[index + 1];
  return (
    <div class="operator">
      <header class="operator-header">
        <div>
          <p>Bíblia · {presented.shape.name}</p>
          <h1>{title}</h1>
        </div>
        <OperatorControls size={layout?.size ?? ""} stepSize={stepSize} black={black} setBlack={setBlack} end={end} />
      </header>
      <OperatorFailed failed={failed} retry={retry} />
      <div class="operator-body">
        <section class="operator-now">
          <LivePreview stage={stage} scale={scale} black={black}>
            {layout && live && <AudienceStage hymn={undefined} index={index} size={layout.size} black={black} passage={{ key: layout.key, slide: live }} />}
          </LivePreview>
          <h2>A seguir</h2>
          <div class="operator-next" style={{ width: `${stage.width * scale}px` }}>
            {next ? <SlideText slide={next} lines={next.lines.length} /> : <p class="operator-next-end">Fim da passagem</p>}
          </div>
        </section>
        <OperatorCards slides={slides} index={index} onPick={(i) => move({ type: "slide", index: i })}>
          {(slide) => <SlideText slide={slide} lines={CARD_LINES} />}
        </OperatorCards>
      </div>
    </div>
  );
}

/** A slide's verses, named by its reference, over its first `lines` paragraphs. */
function SlideText({ slide, lines }: { slide: PassageStageSlide; lines: number }) {
  return (
    <>
      <b>{slide.reference}</b>
      {slide.lines.slice(0, lines).map((line, i) => (
        <span key={i}>{line}</span>
      ))}
    </>
  );
}
