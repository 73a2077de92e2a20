// A passage laid out into slides for the stage, without the DOM: the caller measures text (on a
// canvas, in the stage's face) and names the stage's box; everything else is decided here.
//
// A slide holds as many whole verses as fit, each a paragraph starting with its number, and the
// passage's reference at its foot. A verse too long for a slide of its own is split, at the best
// break in the second half of what fits: a sentence's end (. ! ?), then ";", then ":", then ",",
// then any space; never inside a word. A split verse starts on a slide of its own, and the verses
// after it may share the slide of its last part. Slides never mix books.
//
// The size is one for the whole passage, so the words never jump from slide to slide: the
// largest at which (a) the longest verse fits a slide of its own and (b) a slide holds the
// passage's first 40 words, so that a slide reads as a few lines rather than a word or two in
// letters a metre high; never below the minimum, where a verse that still does not fit is split.
//
// The stage draws a passage's slide as it draws a hymn's: `lines` are its paragraphs, as a
// hymn slide's are, and `type: "passage"` tells the two apart where they differ (the verse
// numbers, the foot), so the stage's Slide can become a union of the two.
import { FIT_HEIGHT, FIT_WIDTH, largestFitting } from "../fit/fit";
import { formatReference, withBibleName } from "./format";
import type { SizeLimits } from "./size";
import type { BibleShape, PassageVerse, VerseRange } from "./shape";

/** How the stage sets text, as the caller measures it. */
export interface TextMeasure {
  /**
   * The width in CSS px of `text` set on one line at `size` px, in the stage's face. It is asked
   * for single words and for a space; a line is taken to be as wide as its words and spaces.
   */
  readonly width: (text: string, size: number) => number;
  /** The height of one line as a multiple of the size: the stage's CSS line-height. */
  readonly lineHeight: number;
}

/** The stage's size in CSS px (the projector's, or the window's stage). */
export interface StageBox {
  readonly width: number;
  readonly height: number;
}

/**
 * The passage's proportions, in ems of its size: the stage's stylesheet draws with the same. The
 * words take the hymns' box (90 % × 80 % of the stage); the foot is drawn inside it, below.
 */
export const PASSAGE_LAYOUT = {
  /** The space between two verses. */
  verseGap: 0.4,
  /** The space between the last verse and the foot. */
  footGap: 0.6,
  /** The foot's size, as a share of the passage's. */
  footScale: 0.5,
} as const;

/** How many of the passage's first words a slide must hold at the fitted size. */
export const TARGET_WORDS = 40;

/** One verse on a slide, or the part of one that the slide holds. */
export interface SlideVerse {
  readonly book: string;
  readonly chapter: number;
  readonly verse: number;
  /** The number as shown: "16", or "2:1" where the slide passes into another chapter. */
  readonly label: string;
  readonly text: string;
  /** This part continues a verse begun on the slide before. */
  readonly continues: boolean;
  /** The verse goes on on the next slide. */
  readonly goesOn: boolean;
}

/** One screenful of a passage. */
export interface PassageSlide {
  readonly type: "passage";
  /** The slide's place in the passage, counting from 1. */
  readonly number: number;
  readonly verses: readonly SlideVerse[];
  /**
   * One paragraph per verse or part, with its number in front except for a part that continues
   * a verse: what the operator's card and the remote show, as they show a hymn slide's lines.
   */
  readonly lines: readonly string[];
  /** The verses the slide holds: "João 3:16–17". */
  readonly reference: string;
  /** The slide's foot: "João 3:16–17 · Almeida". */
  readonly foot: string;
}

/** A passage laid out at one size. */
export interface PassageLayout {
  readonly size: number;
  readonly slides: readonly PassageSlide[];
}

/** A verse, or the part of one, being placed. */
interface Piece {
  readonly verse: PassageVerse;
  /** The number in front of the words; none on a part that continues a verse. */
  readonly label: string | undefined;
  readonly words: readonly string[];
  readonly continues: boolean;
  readonly goesOn: boolean;
}

/**
 * The geometry of one size on one stage. A line's width is its words' widths and its spaces',
 * each word measured once: a passage of 200 verses is laid out at a dozen sizes while it is
 * fitted, and a browser sets a line as its words and spaces side by side.
 */
class Page {
  readonly width: number;
  /** The height the verses may take, above the foot. */
  readonly height: number;
  private readonly space: number;
  private readonly widths = new Map<string, number>();

  constructor(
    private readonly measure: TextMeasure,
    stage: StageBox,
    readonly size: number,
  ) {
    this.width = stage.width * FIT_WIDTH;
    const foot = size * (PASSAGE_LAYOUT.footGap + PASSAGE_LAYOUT.footScale * measure.lineHeight);
    this.height = stage.height * FIT_HEIGHT - foot;
    this.space = measure.width(" ", size);
  }

  /** The width of one word at this size. */
  wordWidth(word: string): number {
    let width = this.widths.get(word);
    if (width === undefined) {
      width = this.measure.width(word, this.size);
      this.widths.set(word, width);
    }
    return width;
  }

  /** The lines `words` take, wrapped greedily at spaces as the stage wraps them. */
  lines(words: readonly string[]): number {
    let lines = 0;
    let line = -1;
    for (const word of words) {
      const width = this.wordWidth(word);
      if (line >= 0 && line + this.space + width > this.width) {
        lines++;
        line = width;
      } else {
        line = line < 0 ? width : line + this.space + width;
      }
    }
    return line < 0 ? lines : lines + 1;
  }

  /** Whether paragraphs of these line counts fit the verses' height together. */
  holds(lineCounts: readonly number[]): boolean {
    const lines = lineCounts.reduce((sum, n) => sum + n, 0);
    const gaps = Math.max(0, lineCounts.length - 1) * PASSAGE_LAYOUT.verseGap;
    return this.size * (lines * this.measure.lineHeight + gaps) <= this.height;
  }

  /** Whether a word is no wider than a line. */
  wordFits(word: string): boolean {
    return this.wordWidth(word) <= this.width;
  }
}

function wordsOf(text: string): string[] {
  return text.split(/\s+/u).filter((word) => word !== "");
}

// How good a break after a word is, best first: a sentence's end, ";", ":", ",", a bare space.
// Closing quotes and brackets after the mark do not hide it ("disse: «Vem.»").
function breakRank(word: string): number {
  const mark = word.replace(/[»"”’')\]]+$/u, "").slice(-1);
  if (".!?…".includes(mark) && mark !== "") return 0;
  const rank = [";", ":", ","].indexOf(mark);
  return rank >= 0 ? rank + 1 : 4;
}

/**
 * `words` cut into parts that each fit a slide alone: each cut at the best break among the
 * second half of the words that fit, the latest of its rank. With `numbered`, the first word is
 * the verse's number, which stays with the verse's first word. A part of one word (or of the
 * number and one word) that is still too tall is left as it is: nothing smaller can be cut.
 */
function splitWords(page: Page, words: readonly string[], numbered: boolean): string[][] {
  const fits = (part: readonly string[]) => page.holds([page.lines(part)]);
  const parts: string[][] = [];
  let rest = words;
  let least = numbered ? 2 : 1;
  while (rest.length > least && !fits(rest)) {
    // The most words that fit, by bisection: the lines only grow with the words.
    let fitting = least;
    if (fits(rest.slice(0, least))) {
      let high = rest.length - 1;
      while (fitting < high) {
        const middle = Math.ceil((fitting + high) / 2);
        if (fits(rest.slice(0, middle))) fitting = middle;
        else high = middle - 1;
      }
    }
    let cut = fitting;
    for (let at = fitting - 1; at >= Math.max(least, Math.ceil(fitting / 2)); at--) {
      if (breakRank(rest[at - 1] ?? "") < breakRank(rest[cut - 1] ?? "")) cut = at;
    }
    parts.push(rest.slice(0, cut));
    rest = rest.slice(cut);
    least = 1;
  }
  parts.push([...rest]);
  return parts;
}

/** The verses of one slide, merged into ranges for its reference. */
function rangesOf(verses: readonly PassageVerse[]): VerseRange[] {
  const ranges: { book: string; from: { chapter: number; verse: number }; to: { chapter: number; verse: number } }[] = [];
  for (const { book, chapter, verse } of verses) {
    const last = ranges[ranges.length - 1];
    const follows =
      last !== undefined &&
      last.book === book &&
      ((chapter === last.to.chapter && verse === last.to.verse + 1) || (chapter === last.to.chapter + 1 && verse === 1));
    const repeats = last !== undefined && last.book === book && chapter === last.to.chapter && verse === last.to.verse;
    if (follows) last.to = { chapter, verse };
    else if (!repeats) ranges.push({ book, from: { chapter, verse }, to: { chapter, verse } });
  }
  return ranges;
}

/** The verse's number as a slide shows it after `previous` (the verse before it on the slide). */
function labelOf(verse: PassageVerse, previous: PassageVerse | undefined): string {
  return previous && previous.chapter !== verse.chapter ? `${verse.chapter}:${verse.verse}` : `${verse.verse}`;
}

/** The words a piece sets: its number first, if it has one. */
function wordsSet(piece: Pick<Piece, "label" | "words">): readonly string[] {
  return piece.label === undefined ? piece.words : [piece.label, ...piece.words];
}

/** The pieces of `verses` grouped into slides at `page`'s size. */
function pack(page: Page, verses: readonly PassageVerse[]): Piece[][] {
  const slides: Piece[][] = [];
  let slide: Piece[] = [];
  let lineCounts: number[] = [];
  const close = () => {
    if (slide.length > 0) slides.push(slide);
    slide = [];
    lineCounts = [];
  };
  for (const verse of verses) {
    const words = wordsOf(verse.text);
    const previous = slide[slide.length - 1]?.verse;
    if (previous && previous.book === verse.book) {
      const piece = { verse, label: labelOf(verse, previous), words, continues: false, goesOn: false };
      const lines = page.lines(wordsSet(piece));
      if (page.holds([...lineCounts, lines])) {
        slide.push(piece);
        lineCounts.push(lines);
        continue;
      }
    }
    close();
    const label = labelOf(verse, undefined);
    const parts = splitWords(page, [label, ...words], true);
    parts.forEach((part, i) => {
      const piece = { verse, label: i === 0 ? label : undefined, words: i === 0 ? part.slice(1) : part, continues: i > 0, goesOn: i < parts.length - 1 };
      if (piece.goesOn) slides.push([piece]);
      else {
        slide = [piece];
        lineCounts = [page.lines(wordsSet(piece))];
      }
    });
  }
  close();
  return slides;
}

/** Whether the passage reads well at `page`'s size: see the head of this file. */
function readsWell(page: Page, verses: readonly PassageVerse[]): boolean {
  const target: number[] = [];
  let words = 0;
  for (const verse of verses) {
    const all = [`${verse.verse}`, ...wordsOf(verse.text)];
    if (!all.every((word) => page.wordFits(word))) return false;
    if (!page.holds([page.lines(all)])) return false;
    if (words < TARGET_WORDS) {
      const taken = all.slice(0, TARGET_WORDS - words + 1);
      target.push(page.lines(taken));
      words += taken.length - 1;
    }
  }
  return page.holds(target);
}

/**
 * The size `verses` are shown at on `stage`: the largest within `limits` at which the passage
 * reads well, or the minimum when it does not read well even there.
 */
export function fitPassage(verses: readonly PassageVerse[], measure: TextMeasure, stage: StageBox, limits: SizeLimits): number {
  return largestFitting((size) => readsWell(new Page(measure, stage, size), verses), limits.minimum, limits.maximum);
}

/** `verses` (a passage of `bible`, in reading order) laid out at `size` on `stage`. */
export function layoutPassage(
  verses: readonly PassageVerse[],
  bible: BibleShape,
  measure: TextMeasure,
  stage: StageBox,
  size: number,
): PassageLayout {
  const slides = pack(new Page(measure, stage, size), verses).map((pieces, i): PassageSlide => {
    const slideVerses = pieces.map(({ verse, label, words, continues, goesOn }): SlideVerse => ({
      book: verse.book,
      chapter: verse.chapter,
      verse: verse.verse,
      label: label ?? `${verse.verse}`,
      text: words.join(" "),
      continues,
      goesOn,
    }));
    const reference = formatReference(rangesOf(pieces.map((piece) => piece.verse)), bible);
    return {
      type: "passage",
      number: i + 1,
      verses: slideVerses,
      lines: pieces.map((piece) => wordsSet(piece).join(" ")),
      reference,
      foot: withBibleName(reference, bible),
    };
  });
  return { size, slides };
}
