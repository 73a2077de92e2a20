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
//
// With a second version, each verse is shown from both, the first version's paragraph above the
// second's, and a slide holds the same verses of both: the pair is what is placed, fitted and
// split (both sides into as many parts, each part of the one beside the same part of the other).
// A verse one version lacks is there in the other, and a dash stands for it in the one that lacks it.
import { FIT_HEIGHT, FIT_WIDTH, largestFitting } from "../fit/fit";
import { formatReference, withBibleName, withBibleNames } from "./format";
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

/** What stands for a verse one version lacks, beside the other version's. */
export const ABSENT_VERSE = "—";

/** The second version of a passage: its verses (those of the same ranges) and its name at the foot. */
export interface SecondVersion {
  readonly verses: readonly PassageVerse[];
  /** The name the foot gives it after the first version's: its abbreviation, or else its name. */
  readonly name: string;
}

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
  /** The second version's paragraph of the verse, drawn under the first's. */
  readonly second?: boolean;
  /** The version lacks this verse: the text is {@link ABSENT_VERSE}. */
  readonly absent?: boolean;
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

/** One version's side of a verse, or of the part of one, being placed. */
interface Side {
  readonly words: readonly string[];
  readonly absent: boolean;
}

/** A verse (from one version, or both side by side), or the part of one, being placed. */
interface Piece {
  /** The verse's place; from the first version where it has the verse, else the second. */
  readonly verse: PassageVerse;
  /** The number in front of the words of each side; none on a part that continues a verse. */
  readonly label: string | undefined;
  /** The first version's words, then the second's when there is one. */
  readonly sides: readonly Side[];
  readonly continues: boolean;
  readonly goesOn: boolean;
}

/** A verse of the passage in every version shown, before it is placed. */
interface Unit {
  readonly verse: PassageVerse;
  readonly sides: readonly Side[];
}

const verseKey = (verse: Pick<PassageVerse, "book" | "chapter" | "verse">) => `${verse.book}.${verse.chapter}.${verse.verse}`;

/** One verse of a passage in two versions: from each that has it (at least one does). */
export interface VersePair {
  /** The verse's place: the first version's, else the second's. */
  readonly verse: PassageVerse;
  readonly first: PassageVerse | undefined;
  readonly second: PassageVerse | undefined;
}

/**
 * The verses of two versions of one passage, paired by their numbers: each verse of the first with
 * the second's of the same number, and a verse only the second has after the one it follows there
 * (and after the first's verses it comes after), so that either's reading order is kept.
 */
export function pairVerses(first: readonly PassageVerse[], second: readonly PassageVerse[]): VersePair[] {
  const theirs = new Map(second.map((verse) => [verseKey(verse), verse]));
  const ours = new Set(first.map(verseKey));
  const order: PassageVerse[] = [...first];
  const before = (a: PassageVerse, b: PassageVerse) => a.book === b.book && (a.chapter < b.chapter || (a.chapter === b.chapter && a.verse < b.verse));
  let after = -1;
  for (const verse of second) {
    const at = ours.has(verseKey(verse)) ? order.findIndex((v) => verseKey(v) === verseKey(verse)) : -1;
    if (at >= 0) {
      after = at;
      continue;
    }
    let place = after + 1;
    while (place < order.length && before(order[place]!, verse)) place++;
    order.splice(place, 0, verse);
    after = place;
  }
  return order.map((verse) => {
    const key = verseKey(verse);
    return { verse, first: ours.has(key) ? verse : undefined, second: theirs.get(key) };
  });
}

/** The passage's verses as units: one side each, or with the second version's beside them. */
function unitsOf(verses: readonly PassageVerse[], second: SecondVersion | undefined): Unit[] {
  const side = (verse: PassageVerse | undefined): Side => (verse ? { words: wordsOf(verse.text), absent: false } : { words: [ABSENT_VERSE], absent: true });
  if (!second) return verses.map((verse) => ({ verse, sides: [side(verse)] }));
  return pairVerses(verses, second.verses).map((pair) => ({ verse: pair.verse, sides: [side(pair.first), side(pair.second)] }));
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

/** The words one side of a piece sets: its number first, if it has one. */
function sideWords(label: string | undefined, side: Side): readonly string[] {
  return label === undefined ? side.words : [label, ...side.words];
}

/** The line counts of a piece's paragraphs, one per side. */
function pieceLines(page: Page, label: string | undefined, sides: readonly Side[]): number[] {
  return sides.map((side) => page.lines(sideWords(label, side)));
}

/**
 * `words` cut into `parts` parts of about as many words each, each cut moved to the best break
 * within a quarter of a part's length before it (the latest of its rank), never inside a word.
 */
function cutEvenly(words: readonly string[], parts: number): string[][] {
  const cuts: number[] = [];
  const each = words.length / parts;
  for (let i = 1; i < parts; i++) {
    const aim = Math.round(each * i);
    const lowest = Math.max((cuts[cuts.length - 1] ?? 0) + 1, Math.ceil(aim - each / 4));
    let cut = Math.max(lowest, Math.min(aim, words.length - (parts - i)));
    for (let at = cut - 1; at >= lowest; at--) {
      if (breakRank(words[at - 1] ?? "") < breakRank(words[cut - 1] ?? "")) cut = at;
    }
    cuts.push(cut);
  }
  return [0, ...cuts].map((from, i) => words.slice(from, cuts[i] ?? words.length));
}

/**
 * A unit too tall for a slide of its own, in parts that each fit one: one version's words as
 * splitWords cuts them; two versions' each cut into as many parts, the fewest at which every part
 * of the one fits a slide with the same part of the other. Each part is a piece's sides' words,
 * the number leading the first part's.
 */
function splitUnit(page: Page, label: string, unit: Unit): string[][][] {
  const [first, second] = unit.sides;
  if (!second) return splitWords(page, [label, ...first!.words], true).map((part, i) => [i === 0 ? part.slice(1) : part]);
  const most = Math.max(first!.words.length, second.words.length);
  let parts: string[][][] = [[[...first!.words], [...second.words]]];
  if (page.holds([page.lines([label, ...first!.words]), page.lines([label, ...second.words])])) return parts;
  for (let count = 2; count <= most; count++) {
    const a = cutEvenly(first!.words, Math.min(count, first!.words.length));
    const b = cutEvenly(second.words, Math.min(count, second.words.length));
    parts = Array.from({ length: count }, (_, i) => [a[i] ?? [], b[i] ?? []]);
    const fits = parts.every(([ours, theirs], i) => page.holds([page.lines(i === 0 ? [label, ...ours!] : ours!), page.lines(i === 0 ? [label, ...theirs!] : theirs!)]));
    if (fits) break;
  }
  return parts;
}

/** The pieces of `units` grouped into slides at `page`'s size. */
function pack(page: Page, units: readonly Unit[]): Piece[][] {
  const slides: Piece[][] = [];
  let slide: Piece[] = [];
  let lineCounts: number[] = [];
  const close = () => {
    if (slide.length > 0) slides.push(slide);
    slide = [];
    lineCounts = [];
  };
  for (const unit of units) {
    const { verse } = unit;
    const previous = slide[slide.length - 1]?.verse;
    if (previous && previous.book === verse.book) {
      const piece: Piece = { verse, label: labelOf(verse, previous), sides: unit.sides, continues: false, goesOn: false };
      const lines = pieceLines(page, piece.label, piece.sides);
      if (page.holds([...lineCounts, ...lines])) {
        slide.push(piece);
        lineCounts.push(...lines);
        continue;
      }
    }
    close();
    const label = labelOf(verse, undefined);
    const parts = splitUnit(page, label, unit);
    parts.forEach((part, i) => {
      const sides = part.map((words, side) => ({ words, absent: unit.sides[side]!.absent }));
      const piece: Piece = { verse, label: i === 0 ? label : undefined, sides, continues: i > 0, goesOn: i < parts.length - 1 };
      if (piece.goesOn) slides.push([piece]);
      else {
        slide = [piece];
        lineCounts = pieceLines(page, piece.label, piece.sides);
      }
    });
  }
  close();
  return slides;
}

/** Whether the passage reads well at `page`'s size: see the head of this file. */
function readsWell(page: Page, units: readonly Unit[]): boolean {
  const target: number[] = [];
  let words = 0;
  for (const unit of units) {
    const label = `${unit.verse.verse}`;
    const all = unit.sides.map((side) => [label, ...side.words]);
    if (!all.every((side) => side.every((word) => page.wordFits(word)))) return false;
    if (!page.holds(all.map((side) => page.lines(side)))) return false;
    if (words < TARGET_WORDS) {
      // The first words of the first version, and as large a share of the second's beside them.
      const share = Math.min(1, (TARGET_WORDS - words) / Math.max(1, all[0]!.length - 1));
      for (const side of all) target.push(page.lines(side.slice(0, 1 + Math.ceil((side.length - 1) * share))));
      words += Math.min(TARGET_WORDS - words, all[0]!.length - 1);
    }
  }
  return page.holds(target);
}

/**
 * The size `verses` are shown at on `stage`: the largest within `limits` at which the passage
 * reads well, or the minimum when it does not read well even there. With a second version, both
 * are counted: each verse and its other version's must fit a slide together.
 */
export function fitPassage(verses: readonly PassageVerse[], measure: TextMeasure, stage: StageBox, limits: SizeLimits, second?: SecondVersion): number {
  const units = unitsOf(verses, second);
  return largestFitting((size) => readsWell(new Page(measure, stage, size), units), limits.minimum, limits.maximum);
}

/**
 * `verses` (a passage of `bible`, in reading order) laid out at `size` on `stage`; with `second`,
 * each verse from both versions, the same verses on every slide of both.
 */
export function layoutPassage(
  verses: readonly PassageVerse[],
  bible: BibleShape,
  measure: TextMeasure,
  stage: StageBox,
  size: number,
  second?: SecondVersion,
): PassageLayout {
  const slides = pack(new Page(measure, stage, size), unitsOf(verses, second)).map((pieces, i): PassageSlide => {
    const slideVerses = pieces.flatMap(({ verse, label, sides, continues, goesOn }): SlideVerse[] =>
      sides.map((side, at) => ({
        book: verse.book,
        chapter: verse.chapter,
        verse: verse.verse,
        label: label ?? `${verse.verse}`,
        text: side.words.join(" "),
        continues,
        goesOn,
        ...(at > 0 ? { second: true as const } : {}),
        ...(side.absent ? { absent: true as const } : {}),
      })),
    );
    const reference = formatReference(rangesOf(pieces.map((piece) => piece.verse)), bible);
    return {
      type: "passage",
      number: i + 1,
      verses: slideVerses,
      lines: pieces.flatMap((piece) => piece.sides.map((side) => sideWords(piece.label, side).join(" "))),
      reference,
      foot: second ? withBibleNames(reference, [bible.name, second.name]) : withBibleName(reference, bible),
    };
  });
  return { size, slides };
}
