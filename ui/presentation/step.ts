// Where a move takes a projected hymn, without the DOM: the same rules for the single-window
// presentation and the operator view, so that a key, a foot button and the operator's "next"
// panel cannot disagree about what comes next.
import type { HymnRecord } from "../catalogue";
import { buildSlides, canAddChorus } from "./slides";

/** What a move needs of a hymn: its id, to tell hymns apart, and what its slides are built from. */
export type SteppedHymn = Pick<HymnRecord, "id" | "verses" | "chorus">;

/** Where a presentation stands: the hymn, its current slide, and whether the chorus was added after its last verse. */
export interface Place<H extends SteppedHymn = HymnRecord> {
  readonly hymn: H;
  /** An index of the hymn's slides, or −1 in a hymn with no slides stepped forward. */
  readonly index: number;
  /** Kept for the rest of this presentation of the hymn, and dropped on stepping into another hymn. */
  readonly chorusAfterLast: boolean;
}

/** The hymns on either side of the presented one in the service order; none outside it. */
export interface Neighbours<H extends SteppedHymn = HymnRecord> {
  readonly previous?: H | undefined;
  readonly next?: H | undefined;
}

/** A way to move through a hymn: the keys, the foot bar, an indicator or a card. */
export type Move =
  | { readonly type: "next" }
  | { readonly type: "previous" }
  | { readonly type: "first" }
  | { readonly type: "last" }
  /** The chorus that follows the current verse; on a last verse with none after it, the chorus added there. */
  | { readonly type: "chorus" }
  /** Verse `number`, counting from 1. */
  | { readonly type: "verse"; readonly number: number }
  /** Slide `index` itself: an indicator or a card. */
  | { readonly type: "slide"; readonly index: number };

/** The opening place of `hymn` at slide `index`: an index one past its normal slides names the chorus added after its last verse. */
export function openPlace<H extends SteppedHymn>(hymn: H, index = 0): Place<H> {
  return { hymn, index, chorusAfterLast: index === buildSlides(hymn).length && canAddChorus(hymn) };
}

/**
 * The place after `move`, or `place` itself when the move changes nothing (so that a press at an
 * end starts no animation and a foot button can tell it would do nothing).
 *
 * Next and previous clamp within the hymn (next to count − 1, so that a hymn with no slides steps
 * to −1, and previous to 0), except at its ends when a neighbour of the service order is there:
 * past the last slide comes the first slide of the next hymn, before the first the last slide of
 * the hymn before. First and last stay within the hymn. The chorus and verse moves change nothing
 * in a hymn without that chorus or verse.
 */
export function step<H extends SteppedHymn>(place: Place<H>, move: Move, around: Neighbours<H> = {}): Place<H> {
  const { hymn, index, chorusAfterLast } = place;
  const slides = buildSlides(hymn, { chorusAfterLast });
  const at = (to: number, added = chorusAfterLast): Place<H> =>
    to === index && added === chorusAfterLast ? place : { hymn, index: to, chorusAfterLast: added };
  switch (move.type) {
    case "next":
      if (around.next && index >= slides.length - 1) return { hymn: around.next, index: 0, chorusAfterLast: false };
      return at(Math.min(slides.length - 1, index + 1));
    case "previous":
      if (around.previous && index <= 0) {
        return { hymn: around.previous, index: Math.max(0, buildSlides(around.previous).length - 1), chorusAfterLast: false };
      }
      return at(Math.max(0, index - 1));
    case "first":
      return at(0);
    case "last":
      return at(Math.max(0, slides.length - 1));
    case "slide":
      return at(move.index);
    case "verse": {
      const to = slides.findIndex((slide) => slide.type === "verse" && slide.number === move.number);
      return to < 0 ? place : at(to);
    }
    case "chorus": {
      const current = slides[index];
      if (current?.type !== "verse") return place;
      if (slides[index + 1]?.type === "chorus") return at(index + 1);
      // The last verse, with no chorus after it: sing it once more there.
      return canAddChorus(hymn) ? at(index + 1, true) : place;
    }
  }
}
