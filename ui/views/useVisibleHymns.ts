import { useMemo, useState } from "preact/hooks";
import { HymnSearch, type HymnRecord, type Section } from "../catalogue";
import { isSwitchOn } from "../state";
import type { Preferences } from "./usePreferences";

/** The list pane's hymns, and how many of the section's the query leaves out. */
export interface VisibleHymns {
  readonly visible: readonly HymnRecord[];
  /** How many hymns of the section the query hides: what the list says under its rows. */
  readonly hidden: number;
}

/**
 * The hymns the list pane shows: those of `section` that match `query`, under the two search
 * switches. One {@link HymnSearch} lives as long as the shell, so that each keystroke filters
 * only what the last one left; the list is worked out again only when an input changes. The
 * section's whole list is the empty query's, which the search remembers beside the others.
 */
export function useVisibleHymns(
  hymns: readonly HymnRecord[],
  section: Section,
  query: string,
  { favorites, history, service, searchReference, searchLyrics }: Preferences,
): VisibleHymns {
  const referenceOn = isSwitchOn(searchReference);
  const lyricsOn = isSwitchOn(searchLyrics);
  const [search] = useState(() => new HymnSearch());
  return useMemo(() => {
    const options = { searchReference: referenceOn, searchLyrics: lyricsOn };
    const whole = search.filter(hymns, section, "", favorites, history, options, service);
    const visible = search.filter(hymns, section, query, favorites, history, options, service);
    return { visible, hidden: whole.length - visible.length };
  }, [search, hymns, section, query, favorites, history, referenceOn, lyricsOn, service]);
}
