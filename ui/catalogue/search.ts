// The search predicate and the section filter behind the hymn list. Both are pure; the shell
// caches the result and recomputes it only when one of the inputs changes.

import type { HymnRecord } from "./records";

/** The destinations of the navigation sidebar; also the filter of the hymn list. */
export type Section = "library" | "favorites" | "history" | "service" | "mine" | "settings";

/** The two search switches of the settings page: what a query looks at besides title and number. */
export interface SearchOptions {
  /** Search the category (the reference, or " - " when there is none). */
  readonly searchReference: boolean;
  /** Search each lyric line. */
  readonly searchLyrics: boolean;
}

/**
 * Whether `hymn` matches `query`. The query is lower-cased with the locale-independent Unicode
 * mapping ("Ó" finds "ó"), never trimmed, accent-folded or normalised, and tested as a plain
 * substring of the title, an own hymn's other titles, the number or code, the category (when `searchReference` is on) and each lyric
 * line by itself (when `searchLyrics` is on), so a query never spans two lines. The empty query
 * matches every hymn. The costly lyrics test comes last.
 */
export function matchesQuery(hymn: HymnRecord, query: string, options: SearchOptions): boolean {
  const needle = query.toLowerCase();
  if (hymn.title.toLowerCase().includes(needle)) return true;
  if (hymn.number.toLowerCase().includes(needle)) return true;
  if (hymn.otherTitles?.some((title) => title.toLowerCase().includes(needle))) return true;
  if (options.searchReference && hymn.category.toLowerCase().includes(needle)) return true;
  return options.searchLyrics && hymn.lyrics.some((line) => line.toLowerCase().includes(needle));
}

/**
 * The records of `records` to list for `section`, in corpus order: those that match the query,
 * narrowed in "favorites" to ids in `favorites` and in "history" to ids with a history entry.
 * Elements of `favorites` that are not numbers name no hymn; repeated ids list a hymn once.
 * "service" is the one section in another order: the hymns of `service` in its sequence, ids of
 * no hymn left out.
 */
export function filterHymns(
  records: readonly HymnRecord[],
  section: Section,
  query: string,
  favorites: readonly unknown[],
  history: readonly { readonly id: number }[],
  options: SearchOptions,
  service: readonly number[] = [],
): HymnRecord[] {
  if (section === "service") {
    const byId = new Map(records.map((hymn) => [hymn.id, hymn]));
    return service.flatMap((id) => {
      const hymn = byId.get(id);
      return hymn && matchesQuery(hymn, query, options) ? [hymn] : [];
    });
  }
  // Sets compare by SameValueZero, so a stored "1" (a string) never equals the id 1.
  if (section === "mine") return records.filter((hymn) => hymn.own !== undefined && matchesQuery(hymn, query, options));
  let allowed: ReadonlySet<unknown> | undefined;
  if (section === "favorites") allowed = new Set(favorites);
  else if (section === "history") allowed = new Set(history.map((entry) => entry.id));
  return records.filter((hymn) => (allowed === undefined || allowed.has(hymn.id)) && matchesQuery(hymn, query, options));
}
