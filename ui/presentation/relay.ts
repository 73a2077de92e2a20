// What the remote and stage pages are told of a presentation, without the DOM: the live slide's
// text and the one → would bring, as text within the host's limits, so that the phones show own
// hymns and an added chorus exactly as the screen does; and the whole hymn's lines, by which the
// stream page gives every slide of it one size.
import { LIMITS, type RemoteFit, type RemoteLive, type RemoteOrderEntry, type RemoteSlide } from "../host/bridge";
import { clip, previewSlide, type Neighbour } from "./entries";
import { buildSlides, slideAt, slideLabel, type PassageStageSlide, type Slide } from "./slides";
import { openPlace, type Place } from "./step";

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

export function relayedSlide(place: Place): RemoteSlide {
  const slide = slideAt(buildSlides(place.hymn, { chorusAfterLast: place.chorusAfterLast }), place.index);
  return {
    number: clip(place.hymn.number, LIMITS.remoteNumberChars),
    title: clip(place.hymn.title, LIMITS.remoteTitleChars),
    label: clip(slideLabel(slide), LIMITS.remoteLabelChars),
    lines: clipLines(slide.lines),
  };
}

/** The first slide of the entry after the one presented, as the phones show it. */
export function neighbourSlide(neighbour: Neighbour): RemoteSlide {
  return neighbour.hymn ? relayedSlide(openPlace(neighbour.hymn)) : previewSlide(neighbour.passage);
}

/**
 * What is live at `place`, with `upcoming` (where → goes; `place` itself when nothing follows) as
 * the next slide, which may be the first of the next hymn of the order, or (`beyond`) the passage
 * of the order that → steps into from the last slide.
 */
export function relayLive(place: Place, upcoming: Place, black: boolean, beyond?: Neighbour): RemoteLive {
  return {
    hymnId: place.hymn.id,
    ...relayedSlide(place),
    black,
    next: upcoming !== place ? relayedSlide(upcoming) : beyond ? neighbourSlide(beyond) : null,
    fit: relayedFit(buildSlides(place.hymn, { chorusAfterLast: place.chorusAfterLast })),
  };
}

/**
 * What is live of a passage: its version(s) where a hymn has its number, its whole reference
 * where a hymn has its title, the slide's verses as its label and its paragraphs as the lines,
 * and its foot as the reference (which the stream page shows under the words).
 */
export function relayPassage(heading: { readonly number: string; readonly title: string }, slide: PassageStageSlide | undefined, next: RemoteSlide | null, black: boolean): RemoteLive {
  return {
    hymnId: null,
    number: clip(heading.number, LIMITS.remoteNumberChars),
    title: clip(heading.title, LIMITS.remoteTitleChars),
    label: clip(slide?.reference ?? heading.title, LIMITS.remoteLabelChars),
    lines: clipLines(slide?.lines ?? []),
    black,
    next,
    ...(slide ? { reference: clip(slide.foot, LIMITS.liveFootChars) } : {}),
  };
}

/** An entry of the service order as the remote lists it: a hymn, or a passage by its version and reference. */
export interface OrderListing {
  readonly id: number;
  readonly number: string;
  readonly title: string;
}

/** The service order as the remote lists it, for picking what comes next. */
export function relayOrder(entries: readonly OrderListing[]): RemoteOrderEntry[] {
  return entries.slice(0, LIMITS.remoteOrder).map((entry) => ({
    id: entry.id,
    number: clip(entry.number, LIMITS.remoteNumberChars),
    title: clip(entry.title, LIMITS.remoteTitleChars),
  }));
}
