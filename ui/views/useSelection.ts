import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import type { HymnRecord } from "../catalogue";
import { recordView, type HistoryEntry } from "../state";

/** The hymn the reading view shows, and the ways it is chosen. */
export interface Selection {
  readonly selected: HymnRecord | undefined;
  /** Selects `hymn` and records it in the history. */
  readonly open: (hymn: HymnRecord) => void;
  /** Selects `hymn` without recording it, as the arrow keys do. */
  readonly show: (hymn: HymnRecord) => void;
  /** Records the selected hymn if it was only shown: presenting it counts as opening it. */
  readonly recordShown: () => void;
}

/**
 * The selection, starting at `first`. A new list of own hymns holds new records: the selected own
 * hymn is swapped for its new record (by its file, then by its number), or let go when it left the
 * folder. (A hymn that has just come is selected by useReveal, once its record is there.)
 *
 * A hymn the arrow keys reached in the list is shown but not yet recorded: it is recorded when it
 * is opened or presented, so that running through the list leaves the history alone.
 */
export function useSelection(
  first: HymnRecord | undefined,
  ownRecords: readonly HymnRecord[],
  changeHistory: (apply: (current: readonly HistoryEntry[]) => readonly HistoryEntry[]) => void,
): Selection {
  const [selected, setSelected] = useState<HymnRecord | undefined>(first);

  useEffect(() => {
    setSelected((current) => {
      if (!current?.own) return current;
      const handle = current.own.handle;
      return ownRecords.find((hymn) => hymn.own?.handle === handle) ?? ownRecords.find((hymn) => hymn.id === current.id);
    });
  }, [ownRecords]);

  const shownOnlyRef = useRef<number | undefined>(undefined);
  const open = useCallback(
    (hymn: HymnRecord) => {
      shownOnlyRef.current = undefined;
      setSelected(hymn);
      changeHistory((current) => recordView(current, hymn.id, Date.now()));
    },
    [changeHistory],
  );
  const show = useCallback((hymn: HymnRecord) => {
    shownOnlyRef.current = hymn.id;
    setSelected(hymn);
  }, []);
  return {
    selected,
    open,
    show,
    recordShown: () => {
      if (selected && shownOnlyRef.current === selected.id) open(selected);
    },
  };
}
