/**
 * Puts the presentation's animations under a test's hand. Installed before the view opens, it
 * wraps `Element.prototype.animate` so that every animation the document starts is recorded in
 * order and held paused at its first frame; the test then reads them, moves one to a chosen time
 * or plays it to its end. No real time passes: the slide motion waits on the ends of these
 * animations, so the order of events is exactly what the test makes it.
 */
import type { Page } from "playwright-core";

/** One animation the document started, as the test sees it. */
export interface HeldAnimation {
  /** Its place in the order of starting, from 0. */
  readonly id: number;
  /** "fade": the view's opening; "enter" and "leave": a slide's. */
  readonly kind: "fade" | "enter" | "leave";
  /** The class attribute of the animated element. */
  readonly target: string;
  /** The first line of the animated slide ("" for the view or an empty slide). */
  readonly firstLine: string;
  readonly playState: string;
  readonly currentTime: number | null;
  readonly duration: number;
  readonly easing: string;
  /** The offsets-free keyframes as the document gave them (opacity and transform only). */
  readonly keyframes: readonly { opacity?: string; transform?: string }[];
  /** Whether the animated element is still in the document. */
  readonly connected: boolean;
}

interface MotionRecorder {
  animations: Animation[];
}

declare global {
  interface Window {
    __motion?: MotionRecorder;
  }
}

/**
 * Makes every animation the page starts from now on start held. The library window animates only
 * by CSS transitions, so installing this once the page has loaded catches all of the view's.
 */
export async function holdAnimations(page: Page): Promise<void> {
  await page.evaluate(() => {
    const recorder: MotionRecorder = { animations: [] };
    window.__motion = recorder;
    const animate = Object.getOwnPropertyDescriptor(Element.prototype, "animate")!.value as Element["animate"];
    Element.prototype.animate = function (this: Element, ...args: Parameters<Element["animate"]>) {
      const animation = animate.apply(this, args);
      animation.pause();
      recorder.animations.push(animation);
      return animation;
    };
  });
}

/** Every animation started so far, oldest first. */
export function heldAnimations(page: Page): Promise<HeldAnimation[]> {
  return page.evaluate(() =>
    (window.__motion?.animations ?? []).map((animation, id) => {
      const effect = animation.effect as KeyframeEffect;
      const target = effect.target!;
      const keyframes = effect.getKeyframes().map(({ opacity, transform }) => ({
        ...(opacity === undefined ? {} : { opacity: String(opacity) }),
        ...(transform === undefined ? {} : { transform: String(transform) }),
      }));
      const timing = effect.getTiming();
      const kind = target.classList.contains("presentation") ? "fade" : keyframes.at(-1)?.opacity === "0" ? "leave" : "enter";
      return {
        id,
        kind,
        target: target.getAttribute("class") ?? "",
        firstLine: kind === "fade" ? "" : (target.querySelector("p")?.textContent ?? ""),
        playState: animation.playState,
        currentTime: animation.currentTime === null ? null : Number(animation.currentTime),
        duration: Number(timing.duration),
        easing: String(timing.easing),
        keyframes,
        connected: target.isConnected,
      } satisfies HeldAnimation;
    }),
  );
}

/** Moves animation `id` to `ms` milliseconds after its start, still paused. */
export async function seekAnimation(page: Page, id: number, ms: number): Promise<void> {
  await page.evaluate(([id, ms]) => {
    window.__motion!.animations[id]!.currentTime = ms;
  }, [id, ms] as const);
}

/** Plays animation `id` to its end, as if its time had run out. */
export async function finishAnimation(page: Page, id: number): Promise<void> {
  await page.evaluate((id) => window.__motion!.animations[id]!.finish(), id);
}

/** The opacity and vertical shift in px (from the transform matrix) of the first element matching `selector`. */
export function motionStyle(page: Page, selector: string): Promise<{ opacity: number; shift: number }> {
  return page.evaluate((selector) => {
    const element = document.querySelector(selector);
    if (!element) throw new Error(`no element matches ${selector}`);
    const style = getComputedStyle(element);
    return { opacity: Number(style.opacity), shift: new DOMMatrixReadOnly(style.transform).m42 };
  }, selector);
}
