// The entries of the service order around the one presented that are no hymn: Bible passages,
// as the presenting views name them (the header's "A seguir", the next-slide panel, the phones)
// and step into them. Pure: the passages themselves are laid out by the Bible's chunk.
import type { HymnRecord } from "../catalogue";
import { LIMITS, type RemoteSlide } from "../host/bridge";
import { buildSlides } from "./slides";
import type { Move, Place } from "./step";

/** A passage of the order, as the views preview it before it is laid out. */
export interface PassagePreview {
  /** Its Bible's abbreviation (or both versions'), where a hymn shows its number. */
  readonly number: string;
  /** Its reference: "Salmos 23". */
  readonly title: string;
  /** Its first verses, each led by its number: "1 O Senhor é o meu pastor". */
  readonly lines: readonly string[];
}

/** An entry before or after the one presented: a hymn, or a passage of the Bible. */
export type Neighbour = { readonly hymn: HymnRecord; readonly passage?: undefined } | { readonly passage: PassagePreview; readonly hymn?: undefined };

/** Which way presenting leaves the entry shown. */
export type Side = "previous" | "next";

/** How many of a passage's first verses its preview shows. */
const PREVIEW_VERSES = 2;

/** A passage's preview from its verses as read. */
export function passagePreview(number: string, title: string, verses: readonly { readonly verse: number; readonly text: string }[]): PassagePreview {
  return { number, title, lines: verses.slice(0, PREVIEW_VERSES).map((verse) => `${verse.verse} ${verse.text}`) };
}

/**
 * The side a move leaves a hymn by into a passage of the order: → on its last slide with a
 * passage after it, ← on its first with one before it; none otherwise (a hymn beyond is step()'s).
 */
export function leavesHymn(place: Place, move: Move, outside: { readonly previous: boolean; readonly next: boolean }): Side | undefined {
  const count = buildSlides(place.hymn, { chorusAfterLast: place.chorusAfterLast }).length;
  if (move.type === "next" && outside.next && place.index >= count - 1) return "next";
  if (move.type === "previous" && outside.previous && place.index <= 0) return "previous";
  return undefined;
}

/** The first `max` characters of `text`, counted as the host counts them (code points). */
export function clip(text: string, max: number): string {
  const characters = [...text];
  return characters.length <= max ? text : characters.slice(0, max).join("");
}

/** A passage's preview as the phones show a slide. */
export function previewSlide(preview: PassagePreview): RemoteSlide {
  return {
    number: clip(preview.number, LIMITS.remoteNumberChars),
    title: clip(preview.title, LIMITS.remoteTitleChars),
    label: clip(preview.title, LIMITS.remoteLabelChars),
    lines: preview.lines.slice(0, LIMITS.remoteLines).map((line) => clip(line, LIMITS.remoteLineChars)),
  };
}
