// The stage page's slides: the presentation's stage body animates from one slide to the next by
// their (hymn, index) keys, and the phone is told slides rather than indexes, so each new slide
// the laptop relays is given the next index of this page's own run of slides.
import type { Slide } from "../presentation/slides";
import type { PhoneLive } from "./messages";

export interface StageRun {
  readonly slides: readonly Slide[];
  /** The text of the last slide, to tell a new slide from the same one relayed again. */
  readonly last: string;
}

export const EMPTY_RUN: StageRun = { slides: [], last: "" };

/** The run with `live` at its end: a slide of new text (or a new hymn) is a new slide. */
export function showLive(run: StageRun, live: PhoneLive | null): StageRun {
  if (!live) return run;
  const text = JSON.stringify([live.hymnId, live.number, live.title, live.label, live.lines]);
  if (text === run.last) return run;
  const slide: Slide = { type: live.label === "Coro" ? "chorus" : "verse", number: 1, lines: live.lines };
  return { slides: [...run.slides, slide], last: text };
}

/** The lyric size for a stage of `width` × `height` CSS pixels: large enough to read from a music stand. */
export function stageSize(width: number, height: number): number {
  return Math.max(18, Math.round(Math.min(width / 13, height / 10)));
}
