import { useLayoutEffect, useMemo } from "preact/hooks";
import { formatReference } from "../../bible";
import type { RemoteOrderEntry } from "../../host/bridge";
import type { Neighbour, Side } from "../../presentation/entries";
import { buildSlides } from "../../presentation/slides";
import { useRemoteRelay } from "../../presentation/useRemoteRelay";
import type { PassageStageSlide } from "../../presentation/slides";
import type { Move } from "../../presentation/step";
import { AudienceStage } from "../../projection/AudienceStage";
import { LivePreview, OperatorCards, OperatorControls, OperatorFailed } from "../../projection/OperatorParts";
import { previewScale } from "../../projection/operator";
import { PREVIEW_BOX } from "../../projection/OperatorView";
import type { PassageStage } from "../../projection/projection";
import { leavesPassage, movePassage } from "./passageMoves";
import { passageLive } from "./passageRelay";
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
  /** The entries of the service order before and after this passage, when it is the order's. */
  previous?: Neighbour | undefined;
  next?: Neighbour | undefined;
  /** Makes the entry on that side the one projected: stepping past an end of this passage. */
  onLeave?: (side: Side) => void;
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
  const { presented, projector, index, black, setIndex, setBlack, end, minimum, steps, setSteps, onStage, failed, retry, remoteOrder = NO_ORDER, previous, next: after, onLeave } = props;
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

  const outside = { previous: onLeave !== undefined && previous !== undefined, next: onLeave !== undefined && after !== undefined };
  const move = (how: Move) => {
    const to = movePassage(index, slides.length, how);
    const side = to === index && layout ? leavesPassage(index, slides.length, how, outside) : undefined;
    if (side) onLeave?.(side);
    else if (to !== index) setIndex(to);
  };
  usePresentationKeys({ mode: "operator", parts: false, move, toggleBlack: () => setBlack(!black), end });
  useRemoteRelay(passageLive(presented, slides, index, black, outside.next ? after : undefined), remoteOrder);

  const live = slides[index];
  const next = slides[index + 1];
  return (
    <div class="operator">
      <header class="operator-header">
        <div>
          <p>Bíblia · {presented.second ? `${presented.shape.name} · ${presented.second.shape.name}` : presented.shape.name}</p>
          <h1>{title}</h1>
          {outside.next && after && (
            <div class="operator-following">
              A seguir: <b>{after.hymn ? after.hymn.number : after.passage.title}</b> {after.hymn ? after.hymn.title : after.passage.number}
            </div>
          )}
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
            {next ? <SlideText slide={next} lines={next.lines.length} /> : outside.next && after ? <NextEntry entry={after} /> : <p class="operator-next-end">Fim da passagem</p>}
          </div>
        </section>
        <OperatorCards slides={slides} index={index} onPick={(i) => move({ type: "slide", index: i })}>
          {(slide) => <SlideText slide={slide} lines={CARD_LINES} />}
        </OperatorCards>
      </div>
    </div>
  );
}

/** The first slide of the order's next entry, under its name: a hymn's first verse, a passage's first verses. */
function NextEntry({ entry }: { entry: Neighbour }) {
  const heading = entry.hymn ? `Hino ${entry.hymn.number} · ${entry.hymn.title}` : `Bíblia · ${entry.passage.title} · ${entry.passage.number}`;
  const lines = entry.hymn ? (buildSlides(entry.hymn)[0]?.lines ?? []) : entry.passage.lines;
  return (
    <>
      <p class="operator-next-hymn">{heading}</p>
      {lines.map((line, i) => (
        <span key={i}>{line}</span>
      ))}
    </>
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
