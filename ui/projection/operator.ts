// The operator view's own rules without the DOM: how the preview is scaled. How a slide is named on
// its card, what its keys do and where they land are the presentation's (see presentation/slides.ts,
// keys.ts and step.ts), shared with the single-window presentation and the remote.

export { slideLabel } from "../presentation/slides";

/** The factor that fits a stage of the projector's size into `box`, keeping its aspect. */
export function previewScale(stage: { width: number; height: number }, box: { width: number; height: number }): number {
  if (!(stage.width > 0 && stage.height > 0)) return 1;
  return Math.min(box.width / stage.width, box.height / stage.height);
}
