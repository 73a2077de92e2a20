import { useMemo, useState } from "preact/hooks";
import { HymnSearch, type HymnRecord, type Section } from "../catalogue";
import { isSwitchOn } from "../state";
import type { Preferences } from "./usePreferences";

/**
 * The hymns the list pane shows: those of `section` that match `query`, under the two search
 * switches. One {@link HymnSearch} lives as long as the shell, so that each keystroke filters
 * only what the last one left; the list is worked out again only when an input changes.
 */
export function useVisibleHymns(
  hymns: readonly HymnRecord[],
  section: Section,
  query: string,
  { favorites, history, service, searchReference, searchLyrics }: Preferences,
): readonly HymnRecord[] {
  const referenceOn = isSwitchOn(searchReference);
  const lyricsOn = isSwitchOn(searchLyrics);
  const [search] = useState(() => new HymnSearch());
  return useMemo(
    () => search.filter(hymns, section, query, favorites, history, { searchReference: referenceOn, searchLyrics: lyricsOn }, service),
    [search, hymns, section, query, favorites, history, referenceOn, lyricsOn, service],
  );
}
