// The operator view's rules without the DOM: what a key does, where a step lands, how the preview
// is scaled and how a slide is named on its card.
import type { Slide } from "../presentation/slides";

export type OperatorAction = "next" | "previous" | "first" | "last" | "black" | "end";

/**
 * What a key value does in the operator view. Presenter remotes send PageDown and PageUp, and
 * "." or "b" for their blank-screen button, so those work with nothing configured. As in the
 * presentation, only the key value counts: a modifier held with it changes nothing.
 */
export function operatorKey(key: string): OperatorAction | undefined {
  switch (key) {
    case "ArrowRight":
    case "PageDown":
    case " ":
      return "next";
    case "ArrowLeft":
    case "PageUp":
      return "previous";
    case "Home":
      return "first";
    case "End":
      return "last";
    case "b":
    case "B":
    case ".":
      return "black";
    case "Escape":
      return "end";
    default:
      return undefined;
  }
}

/** The live index after a step of `count` slides; steps clamp at both ends as the presentation's do. */
export function stepIndex(action: "next" | "previous" | "first" | "last", index: number, count: number): number {
  switch (action) {
    case "next":
      return Math.min(count - 1, index + 1);
    case "previous":
      return Math.max(0, index - 1);
    case "first":
      return 0;
    case "last":
      return Math.max(0, count - 1);
  }
}

/** The factor that fits a stage of the projector's size into `box`, keeping its aspect. */
export function previewScale(stage: { width: number; height: number }, box: { width: number; height: number }): number {
  if (!(stage.width > 0 && stage.height > 0)) return 1;
  return Math.min(box.width / stage.width, box.height / stage.height);
}

/** A slide's name on its card: "Verso N", or "Coro". */
export function slideLabel(slide: Slide): string {
  return slide.type === "chorus" ? "Coro" : `Verso ${slide.number}`;
}
