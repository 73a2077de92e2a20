import type { RefObject } from "preact";
import { useLayoutEffect } from "preact/hooks";
import { releaseAnimation, releaseWhenFinished, SLIDE_ENTER, SLIDE_LEAVE } from "./motion";
import type { MotionEnd, SlidePhase } from "./stage";

/**
 * Plays the entrance or the leave of the slide element in `ref` as `phase` says, and reports its
 * natural end as "entered" or "left". Runs before paint, so an entering slide is never drawn at
 * rest first.
 *
 * When the phase moves on, the animation just played stops reporting: its end would be stale. An
 * entrance is left to run under the leave that follows it, since the leave starts from wherever
 * the entrance has got to. A leave is cancelled, which puts the slide straight back at full
 * opacity in its place when the leave is called off (or, if the leave had cut into an entrance,
 * back into that same entrance, which carries on to there).
 *
 * Each animation is then released (see {@link releaseAnimation}): an entrance, which fills nothing
 * forwards, when it ends, even on a slide already gone; a leave, which holds the slide hidden
 * until it goes, once it has been cancelled.
 */
export function useSlideMotion(
  ref: RefObject<HTMLElement>,
  phase: SlidePhase,
  report: (event: MotionEnd) => void,
): void {
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element || phase === "still") return;
    const { keyframes, timing } = phase === "entering" ? SLIDE_ENTER : SLIDE_LEAVE;
    const animation = element.animate(keyframes, timing);
    animation.onfinish = () => report({ type: phase === "entering" ? "entered" : "left" });
    if (phase === "entering") releaseWhenFinished(animation);
    return () => {
      animation.onfinish = null;
      if (phase === "leaving") {
        animation.cancel();
        releaseAnimation(animation);
      }
    };
  }, [ref, phase, report]);
}
