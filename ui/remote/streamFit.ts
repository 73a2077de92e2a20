// Where the stream page draws the words and how large, without the DOM: the band at the foot or
// the top of the frame, the box the words may fill in it, and what a slide is fitted by: the whole
// hymn it belongs to, so that every slide of a hymn gets the one size and the words never jump from
// verse to verse on the stream.
import { largestFitting } from "../fit/fit";
import type { LinkState } from "./link";
import type { PhoneLive, StreamLook } from "./messages";

/** The words' line height, in ems. */
export const STREAM_LINE_HEIGHT = 1.15;
/** A passage's reference under its words: its size beside theirs, and the air above it, in their ems. */
export const REFERENCE_SCALE = 0.5;
export const REFERENCE_GAP = 0.3;
/**
 * The share of the frame's width and of the band's height the words may take: air at the edges,
 * which a player's rounded corners or a television's overscan would crop, and room for the
 * outline and shadow, which a box's measure leaves out.
 */
export const WORDS_WIDTH = 0.9;
export const WORDS_HEIGHT = 0.8;
/** Below this the words are unreadable on a stream; above it no line fits a frame. */
export const STREAM_MIN_SIZE = 12;
export const STREAM_MAX_SIZE = 400;

export interface Box {
  readonly width: number;
  readonly height: number;
}

/** The band of a frame of `frame`'s size: its top edge and its height, in CSS pixels. */
export function bandOf(frame: Box, look: Pick<StreamLook, "place" | "band">): { top: number; height: number } {
  const height = Math.round((frame.height * look.band) / 100);
  return { top: look.place === "top" ? 0 : frame.height - height, height };
}

/** The box the words may fill: most of the frame's width, most of the band's height. */
export function wordsBox(frame: Box, band: { height: number }): Box {
  return { width: frame.width * WORDS_WIDTH, height: band.height * WORDS_HEIGHT };
}

/**
 * What is drawn on the stream: the live slide while the link is open, and nothing for black, the
 * idle screen (nothing live), an empty slide, or a link that is down or was revoked. An empty
 * frame, never words left from before the link went.
 */
export function shownOf(state: LinkState, live: PhoneLive | null): PhoneLive | null {
  return state === "open" && live && !live.black && live.lines.length > 0 ? live : null;
}

/**
 * What `live` is fitted by: the lines of its whole hymn with its own (a slide the page relayed
 * without its hymn, a passage, is fitted by itself), and the most lines one slide of it has.
 */
export function fitOf(live: PhoneLive): { lines: readonly string[]; rows: number } {
  const lines = live.fit ? [...new Set([...live.fit.lines, ...live.lines])] : live.lines;
  return { lines, rows: Math.max(live.fit?.rows ?? 0, live.lines.length, 1) };
}

/** How tall the words are at `size`: `rows` lines, and a passage's reference under them. */
export function wordsHeight(size: number, rows: number, reference: boolean): number {
  return size * STREAM_LINE_HEIGHT * rows + (reference ? size * (REFERENCE_GAP + REFERENCE_SCALE * STREAM_LINE_HEIGHT) : 0);
}

/**
 * The largest size at which the widest line (`widest(size)`, its width at that size) fits the
 * box's width and `rows` lines (with the reference) its height; the smallest size when even that
 * does not fit.
 */
export function streamSize(widest: (size: number) => number, rows: number, reference: boolean, box: Box): number {
  const fits = (size: number) => widest(size) <= box.width && wordsHeight(size, rows, reference) <= box.height;
  return largestFitting(fits, STREAM_MIN_SIZE, STREAM_MAX_SIZE);
}
