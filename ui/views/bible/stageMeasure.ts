// How the stage sets a passage's words, measured on a canvas in the stage's own face, as
// ui/bible/slides.ts asks: the family, weight and line height come from the stylesheet's rule for
// a passage's slide, so that what is measured is what the stage draws.
import type { TextMeasure } from "../../bible";

/**
 * How much wider than the canvas says a line is taken to be. The stage draws a line as one run of
 * text, with kerning across the spaces and rounding the canvas does not do word by word; the
 * margin also covers the marks of a verse cut between slides ("…"), which are not measured.
 */
const WIDTH_MARGIN = 1.02;

let measured: Promise<TextMeasure> | undefined;

async function measureStage(): Promise<TextMeasure> {
  const probe = document.createElement("div");
  probe.className = "lyrics passage";
  probe.style.cssText = "position: absolute; visibility: hidden; font-size: 100px";
  probe.textContent = "x";
  document.body.append(probe);
  const style = getComputedStyle(probe);
  // The canvas takes weights up to 900; 1000 in the stylesheet asks for the heaviest face, as 900 does.
  const weight = Math.min(900, Number.parseInt(style.fontWeight, 10) || 700);
  const family = style.fontFamily;
  const lineHeight = Number.parseFloat(style.lineHeight) / 100 || 1.35;
  probe.remove();
  const font = (size: number) => `${weight} ${size}px ${family}`;
  await document.fonts?.load(font(40)).catch(() => []);
  const context = document.createElement("canvas").getContext("2d");
  let current = "";
  return {
    lineHeight,
    width: (text, size) => {
      if (!context) return text.length * size * 0.6;
      const wanted = font(size);
      if (wanted !== current) {
        context.font = wanted;
        current = wanted;
      }
      return context.measureText(text).width * WIDTH_MARGIN;
    },
  };
}

/** The stage's measure, made once the face has loaded. */
export function stageMeasure(): Promise<TextMeasure> {
  measured ??= measureStage();
  return measured;
}
