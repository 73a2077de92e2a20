// The slide sequence of a projected hymn: each verse in turn, with the chorus sung between verses.
import type { PassageSlide, SlideVerse } from "../bible/slides";
import type { HymnRecord } from "../catalogue";

/** One screenful of a projected hymn. */
export interface HymnSlide {
  readonly type: "verse" | "chorus";
  /**
   * The verse's position counting from 1; for a chorus, the number of the verse it follows, so
   * that the chorus after verse 2 reads "Go to chorus after verse 2".
   */
  readonly number: number;
  /** One paragraph each; a chorus slide holds the hymn's own chorus list, shared by every chorus slide. */
  readonly lines: readonly string[];
}

/** One verse, or the part of one, on a passage's slide, as the stage draws it (and the audience is sent it). */
export type StageVerse = Pick<SlideVerse, "label" | "text" | "continues" | "goesOn" | "second" | "absent">;

/**
 * One screenful of a Bible passage, as the page laid it out for the stage it is shown on
 * (ui/bible/slides.ts makes them; the audience is sent them as text, without the verses' places
 * and with its reference in the foot only).
 */
export type PassageStageSlide = Omit<PassageSlide, "verses" | "reference"> & {
  readonly verses: readonly StageVerse[];
  /** The reference alone, "João 3:16–17", where it is known. */
  readonly reference?: string;
};

/** What the stage draws: a hymn's verse or chorus, or a passage's slide. */
export type Slide = HymnSlide | PassageStageSlide;

/** What an index that names no slide shows: an empty first verse, so the body is simply empty. */
export const FALLBACK_SLIDE: HymnSlide = Object.freeze({ type: "verse", number: 1, lines: Object.freeze([]) });

/** How a hymn's sequence is built for one presentation of it. */
export interface SlideOptions {
  /**
   * The chorus sung once more after the last verse, as one more slide at the end: asked for with
   * the chorus key on the last verse. It changes nothing where the sequence already ends on a chorus
   * or the hymn has none.
   */
  readonly chorusAfterLast?: boolean;
}

/**
 * The slides of `hymn`: verse 1, chorus, verse 2, chorus, …, last verse. The chorus is not sung
 * after the last verse, except in a one-verse hymn, which shows its verse and then its chorus, so
 * that the chorus can be projected at all. A hymn with no chorus lines shows verses only. A verse
 * without lines still gets its (empty) slide.
 */
export function buildSlides(hymn: Pick<HymnRecord, "verses" | "chorus" | "sequence">, options: SlideOptions = {}): readonly HymnSlide[] {
  // A hymn with an order of its own is sung exactly in that order.
  if (hymn.sequence) return hymn.sequence;
  const { verses, chorus } = hymn;
  const slides: HymnSlide[] = [];
  verses.forEach((lines, i) => {
    slides.push({ type: "verse", number: i + 1, lines });
    if (chorus.length > 0 && (i < verses.length - 1 || verses.length === 1)) slides.push({ type: "chorus", number: i + 1, lines: chorus });
  });
  if (options.chorusAfterLast && canAddChorus(hymn)) slides.push({ type: "chorus", number: verses.length, lines: chorus });
  return slides;
}

/** Whether the chorus can be added after the last verse: the hymn has one, and its sequence ends on a verse. */
export function canAddChorus(hymn: Pick<HymnRecord, "verses" | "chorus" | "sequence">): boolean {
  return hymn.sequence === undefined && hymn.chorus.length > 0 && hymn.verses.length > 1;
}

/**
 * The slides to draw for slide `index` of `hymn` when only the index is known, as on the
 * projector: an index one past the normal sequence of a hymn that can take the chorus after its
 * last verse names that added chorus, so the sequence is built with it.
 */
export function slidesShowing(hymn: Pick<HymnRecord, "verses" | "chorus" | "sequence">, index: number): readonly HymnSlide[] {
  const slides = buildSlides(hymn);
  return index === slides.length && canAddChorus(hymn) ? buildSlides(hymn, { chorusAfterLast: true }) : slides;
}

/** The slide at `index`, or the fallback slide when `index` names none (an empty hymn, index −1). */
export function slideAt<S extends Slide>(slides: readonly S[], index: number): S | HymnSlide {
  return slides[index] ?? FALLBACK_SLIDE;
}

/** The accessible label of a slide's indicator. */
export function indicatorLabel(slide: Slide): string {
  if (slide.type === "passage") return `Go to ${slide.reference ?? `slide ${slide.number}`}`;
  return slide.type === "verse" ? `Go to verse ${slide.number}` : `Go to chorus after verse ${slide.number}`;
}

/** A slide's name, on the operator's card and on the remote: "Verso N", "Coro", or a passage's verses. */
export function slideLabel(slide: Slide): string {
  if (slide.type === "passage") return slide.reference ?? `${slide.number}`;
  return slide.type === "chorus" ? "Coro" : `Verso ${slide.number}`;
}
