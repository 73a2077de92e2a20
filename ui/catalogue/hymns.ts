import corpusText from "virtual:corpus";
import { deriveHymns, parseCorpus, type HymnRecord } from "./records";
import { filterHymns, type SearchOptions, type Section } from "./search";

/**
 * All hymn records, in corpus order, derived once when the script starts. The list and its
 * records are frozen: views hold references to them and never copy or change them.
 */
export const hymns: readonly HymnRecord[] = deriveHymns(parseCorpus(corpusText));

/**
 * The hymns the list pane shows: {@link filterHymns} over all hymn records, in corpus order (in
 * the order's sequence under "service"). The shell recomputes it only when an input changes.
 */
export function visibleHymns(
  section: Section,
  query: string,
  favorites: readonly unknown[],
  history: readonly { readonly id: number }[],
  options: SearchOptions,
  service: readonly number[] = [],
): HymnRecord[] {
  return filterHymns(hymns, section, query, favorites, history, options, service);
}
