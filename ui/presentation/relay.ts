// What the remote and stage pages are told of a presentation, without the DOM: the live slide's
// text and the one → would bring, as text within the host's limits, so that the phones show own
// hymns and an added chorus exactly as the screen does; and the whole hymn's lines, by which the
// stream page gives every slide of it one size.
import type { HymnRecord } from "../catalogue";
import { LIMITS, type RemoteFit, type RemoteLive, type RemoteOrderEntry, type RemoteSlide } from "../host/bridge";
import { buildSlides, slideAt, slideLabel, type Slide } from "./slides";
import type { Place } from "./step";

/** The first `max` characters of `text`, counted as the host counts them (code points). */
function clip(text: string, max: number): string {
  const characters = [...text];
  return characters.length <= max ? text : characters.slice(0, max).join("");
}

const clipLines = (lines: readonly string[]) => lines.slice(0, LIMITS.remoteLines).map((line) => clip(line, LIMITS.remoteLineChars));

/**
 * What the stream page fits `slides` by: their distinct lines (as the slides relay them), the
 * longest first past remoteFitLines, since a hymn's size is its widest line's and its tallest
 * slide's; and the most lines a slide has.
 */
export function relayedFit(slides: readonly Slide[]): RemoteFit {
  const lines = [...new Set(slides.flatMap((slide) => clipLines(slide.lines)))];
  const kept = lines.length <= LIMITS.remoteFitLines ? lines : [...lines].sort((a, b) => [...b].length - [...a].length).slice(0, LIMITS.remoteFitLines);
  const rows = Math.min(LIMITS.remoteLines, Math.max(1, ...slides.map((slide) => slide.lines.length)));
  return { lines: kept, rows };
}

function relayedSlide(place: Place): RemoteSlide {
  const slide = slideAt(buildSlides(place.hymn, { chorusAfterLast: place.chorusAfterLast }), place.index);
  return {
    number: clip(place.hymn.number, LIMITS.remoteNumberChars),
    title: clip(place.hymn.title, LIMITS.remoteTitleChars),
    label: clip(slideLabel(slide), LIMITS.remoteLabelChars),
    lines: clipLines(slide.lines),
  };
}

/**
 * What is live at `place`, with `upcoming` (where → goes; `place` itself when nothing follows) as
 * the next slide, which may be the first of the next hymn of the order.
 */
export function relayLive(place: Place, upcoming: Place, black: boolean): RemoteLive {
  return {
    hymnId: place.hymn.id,
    ...relayedSlide(place),
    black,
    next: upcoming === place ? null : relayedSlide(upcoming),
    fit: relayedFit(buildSlides(place.hymn, { chorusAfterLast: place.chorusAfterLast })),
  };
}

/** The service order as the remote lists it, for picking the next hymn. */
export function relayOrder(hymns: readonly HymnRecord[]): RemoteOrderEntry[] {
  return hymns.slice(0, LIMITS.remoteOrder).map((hymn) => ({
    id: hymn.id,
    number: clip(hymn.number, LIMITS.remoteNumberChars),
    title: clip(hymn.title, LIMITS.remoteTitleChars),
  }));
}
