// The operator view's own rules without the DOM: how the preview is scaled and how a slide is named
// on its card. What its keys do and where they land is the presentation's (see presentation/keys.ts
// and presentation/step.ts), shared with the single-window presentation.
import type { Slide } from "../presentation/slides";

/** The factor that fits a stage of the projector's size into `box`, keeping its aspect. */
export function previewScale(stage: { width: number; height: number }, box: { width: number; height: number }): number {
  if (!(stage.width > 0 && stage.height > 0)) return 1;
  return Math.min(box.width / stage.width, box.height / stage.height);
}

/** A slide's name on its card: "Verso N", or "Coro". */
export function slideLabel(slide: Slide): string {
  return slide.type === "chorus" ? "Coro" : `Verso ${slide.number}`;
}
