import { useLayoutEffect, useRef, useState } from "preact/hooks";
import type { RemoteOrderEntry } from "../../host/bridge";
import type { Neighbour, Side } from "../../presentation/entries";
import { useRemoteRelay } from "../../presentation/useRemoteRelay";
import { OPENING_FADE, releaseWhenFinished } from "../../presentation/motion";
import { PresentationFoot } from "../../presentation/PresentationFoot";
import { PresentationHead } from "../../presentation/PresentationHead";
import { StageBody } from "../../presentation/StageBody";
import type { Move } from "../../presentation/step";
import { leavesPassage, movePassage } from "./passageMoves";
import { passageLive } from "./passageRelay";
import type { PresentedPassage } from "./types";
import { usePassageLayout } from "./usePassageLayout";
import { usePresentationKeys } from "../../presentation/usePresentationKeys";

export interface PassagePresentationProps {
  presented: PresentedPassage;
  /** The smallest size, a setting in px at a 1080-px stage. */
  minimum: number;
  /** The − and + presses from the fitted size, carried over from passage to passage. */
  steps: number;
  setSteps: (steps: number) => void;
  close: () => void;
  /** The slide to open at: where the projector left off when it was unplugged. */
  initialIndex?: number;
  onIndex?: (index: number) => void;
  remoteOrder?: readonly RemoteOrderEntry[];
  /** The entries of the service order before and after this passage, when it is the order's. */
  previous?: Neighbour | undefined;
  next?: Neighbour | undefined;
  /** Steps out of the passage into the entry on that side. */
  onLeave?: (side: Side) => void;
  /** Whether the view fades in as it opens; not when presenting steps into it from a hymn. */
  fadeIn?: boolean;
}

const NO_ORDER: readonly RemoteOrderEntry[] = [];

/**
 * A passage over the whole window, as a hymn is presented there: the same bars, keys and motion,
 * its slides laid out for the window's stage at a size fitted to it. − and + step from the fitted
 * size, and a step below the minimum is refused; the digits and C do nothing. Past its ends, a
 * passage of the service order steps into the entries around it, as a hymn of the order does.
 */
export function PassagePresentation(props: PassagePresentationProps) {
  const { presented, minimum, steps, setSteps, close, initialIndex = 0, onIndex, remoteOrder = NO_ORDER, previous, next, onLeave, fadeIn = true } = props;
  const root = useRef<HTMLDivElement>(null);
  const body = useRef<HTMLDivElement>(null);
  const [stage, setStage] = useState<{ width: number; height: number } | undefined>(undefined);
  const [index, setIndex] = useState(initialIndex);
  const [black, setBlack] = useState(false);
  const { layout, stepSize } = usePassageLayout(presented, stage, minimum, steps, setSteps);
  const slides = layout?.slides ?? [];
  const current = Math.min(index, Math.max(0, slides.length - 1));

  useLayoutEffect(() => {
    const fade = fadeIn ? root.current?.animate(OPENING_FADE.keyframes, OPENING_FADE.timing) : undefined;
    if (fade) releaseWhenFinished(fade);
    const element = body.current;
    if (!element) return undefined;
    const measure = () => setStage({ width: element.clientWidth, height: element.clientHeight });
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []); // eslint-disable-line react-hooks/exhaustive-deps -- the fade is the opening's alone
  useLayoutEffect(() => onIndex?.(current), [onIndex, current]);

  const outside = { previous: onLeave !== undefined && previous !== undefined, next: onLeave !== undefined && next !== undefined };
  const move = (how: Move) => {
    const to = movePassage(current, slides.length, how);
    const side = to === current && layout ? leavesPassage(current, slides.length, how, outside) : undefined;
    if (side) onLeave?.(side);
    else setIndex(to);
  };

  // The digits and the chorus key name a hymn's parts: in a passage they are left alone.
  usePresentationKeys({ mode: "window", parts: false, move, toggleBlack: () => setBlack((on) => !on), end: close });
  useRemoteRelay(passageLive(presented, slides, current, black, next), remoteOrder);

  return (
    <div ref={root} class="presentation">
      <PresentationHead smaller={() => stepSize(-1)} larger={() => stepSize(1)} close={close} />
      <div ref={body} class="passage-stage">
        {layout && <StageBody hymnId={-layout.key} slides={slides} index={current} size={layout.size} />}
      </div>
      <PresentationFoot slides={slides} current={current} move={move} canPrevious={current > 0 || outside.previous} canNext={current < slides.length - 1 || outside.next} />
      {black && <div class="presentation-black" />}
    </div>
  );
}
