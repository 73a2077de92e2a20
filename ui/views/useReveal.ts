import { useEffect, useState } from "preact/hooks";
import { matchesQuery, type HymnRecord, type SearchOptions } from "../catalogue";

/** Hymns that have just come: by their store numbers (saved, imported), or by a file's handle (restored). */
export type Wanted = { readonly ids: readonly number[] } | { readonly handle: number };

const isWanted = (wanted: Wanted, hymn: HymnRecord) =>
  "handle" in wanted ? hymn.own?.handle === wanted.handle : wanted.ids.includes(hymn.id);

/**
 * Shows hymns that have just come, as soon as the own hymns' records hold them: the first is
 * selected, and a query that would hide any of them from the list is cleared, so that a hymn just
 * saved or imported never seems to have gone nowhere. Returns the function that asks for it.
 */
export function useReveal(
  records: readonly HymnRecord[],
  query: string,
  options: SearchOptions,
  select: (hymn: HymnRecord) => void,
  clearQuery: () => void,
): (wanted: Wanted) => void {
  const [wanted, setWanted] = useState<Wanted | undefined>(undefined);
  useEffect(() => {
    if (!wanted) return;
    const come = records.filter((hymn) => isWanted(wanted, hymn));
    // A save is answered before the host's new list has come; the next list brings the records.
    if (come.length === 0) return;
    const first = "ids" in wanted ? (come.find((hymn) => hymn.id === wanted.ids[0]) ?? come[0]!) : come[0]!;
    select(first);
    if (come.some((hymn) => !matchesQuery(hymn, query, options))) clearQuery();
    setWanted(undefined);
  }, [wanted, records]); // eslint-disable-line react-hooks/exhaustive-deps
  return setWanted;
}
