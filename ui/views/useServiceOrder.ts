import { useCallback, useMemo, useState } from "preact/hooks";
import type { HymnRecord } from "../catalogue";
import {
  isInService,
  listedService,
  moveByInService,
  moveNextTo,
  serviceNeighbours,
  toggleService,
  type ServiceOrder,
  type StoredAbsent,
} from "../state";
import { absentEntry, storableAbsent, type AbsentEntry } from "./absentEntries";

/** What the views need of the service order: its hymns and the changes a user makes to it. */
export interface ServiceOrderControls {
  /** The ids the "Culto" section lists, in the order's sequence. */
  readonly listed: readonly number[];
  /** Where hymn `id` stands in the order, from 1; 0 when it is not listed. */
  readonly position: (id: number) => number;
  readonly includes: (id: number) => boolean;
  readonly toggle: (id: number) => void;
  readonly moveBy: (id: number, step: -1 | 1) => void;
  /** Puts `id` just before or after `anchor`: where a dragged row is dropped. */
  readonly drop: (id: number, anchor: number, side: "before" | "after") => void;
  readonly empty: () => void;
  /**
   * Puts another order in place of this one ("Abrir culto…"), with what its file said of the
   * entries this computer lacks; "Desfazer" brings this one back.
   */
  readonly replace: (next: ServiceOrder, absent?: readonly AbsentEntry[]) => void;
  /** The entries of the order this computer lacks, by id: each stands in its place, marked. */
  readonly absent: ReadonlyMap<number, AbsentEntry>;
  /** Stand-ins for the absent entries, which the list shows (and searches) in their places. */
  readonly standIns: readonly HymnRecord[];
  /** Takes an entry out of the order ("Retirar do culto" on an absent entry's row). */
  readonly remove: (id: number) => void;
  /** Forgets what a file said of entries that are here now (imported). */
  readonly forget: (ids: readonly number[]) => void;
  /** Whether the order was just emptied or replaced and nothing has changed it since. */
  readonly canUndo: boolean;
  readonly undo: () => void;
  /** The hymns before and after `id` in the order, for stepping across hymns while presenting. */
  readonly neighbours: (id: number) => { previous: HymnRecord | undefined; next: HymnRecord | undefined };
}

/** The stored values the order is made of: its ids, and what a file said of those not here. */
export interface StoredServiceOrder {
  readonly order: ServiceOrder;
  readonly changeOrder: (apply: (current: ServiceOrder) => ServiceOrder) => void;
  readonly absent: readonly StoredAbsent[];
  readonly changeAbsent: (apply: (current: readonly StoredAbsent[]) => readonly StoredAbsent[]) => void;
}

/** A row's stand-in for an entry this computer lacks: its number and title, no words. */
function standIn(entry: AbsentEntry): HymnRecord {
  return Object.freeze({ id: entry.id, number: entry.number, title: entry.title, category: "", verses: [], chorus: [], lyrics: [] });
}

/**
 * The operations on the service order, over the stored value `order` that the shell holds and
 * writes through; `changeOrder` applies a change to the order as the store holds it now (another
 * window may have changed it). The undo of an emptying is view state: it lasts while the stored value is still the
 * very array that the emptying made, so any later change (here or in another window) ends it.
 * The hymns of `waiting` count as listed before their records have come.
 *
 * An id of the order that names no hymn here but one an opened file described (`absent`) is
 * listed in its place and counted, moved and taken out like any other, but never stepped into
 * while presenting: there is nothing here to show. What the file said of it is kept while the
 * order, or the order "Desfazer" would bring back, holds it.
 */
export function useServiceOrder(
  { order, changeOrder, absent: storedAbsent, changeAbsent }: StoredServiceOrder,
  hymns: readonly HymnRecord[],
  waiting: readonly number[] = [],
): ServiceOrderControls {
  const byId = useMemo(() => new Map(hymns.map((hymn) => [hymn.id, hymn])), [hymns]);
  const waitingIds = useMemo(() => new Set(waiting), [waiting]);
  const absent = useMemo(() => {
    const entries = new Map<number, AbsentEntry>();
    for (const stored of storedAbsent) {
      if (!byId.has(stored.id) && !waitingIds.has(stored.id) && order.includes(stored.id)) entries.set(stored.id, absentEntry(stored));
    }
    return entries;
  }, [storedAbsent, byId, waitingIds, order]);
  const standIns = useMemo(() => [...absent.values()].map(standIn), [absent]);
  const isListed = useCallback((id: number) => byId.has(id) || waitingIds.has(id) || absent.has(id), [byId, waitingIds, absent]);
  const isPresentable = useCallback((id: number) => byId.has(id), [byId]);
  const [emptied, setEmptied] = useState<{ after: ServiceOrder; before: ServiceOrder } | undefined>(undefined);
  const listed = useMemo(() => listedService(order, isListed), [order, isListed]);
  const canUndo = emptied !== undefined && emptied.after === order;

  return useMemo<ServiceOrderControls>(
    () => ({
      listed,
      position: (id) => listed.indexOf(id) + 1,
      includes: (id) => isInService(order, id),
      toggle: (id) => changeOrder((current) => toggleService(current, id)),
      // A move that moves nothing here (the first hymn up) changes nothing and writes nothing.
      moveBy: (id, step) => {
        if (moveByInService(order, id, step, isListed) === order) return;
        changeOrder((current) => moveByInService(current, id, step, isListed));
      },
      drop: (id, anchor, side) => {
        if (moveNextTo(order, id, anchor, side, isListed) === order) return;
        changeOrder((current) => moveNextTo(current, id, anchor, side, isListed));
      },
      empty: () => {
        if (order.length === 0) return;
        const after: ServiceOrder = [];
        setEmptied({ after, before: order });
        changeOrder(() => after);
      },
      replace: (next, entries = []) => {
        const after: ServiceOrder = [...next];
        setEmptied({ after, before: order });
        // The order "Desfazer" brings back keeps what was said of its entries.
        const arriving = new Set(entries.map((entry) => entry.id));
        changeAbsent((current) => [
          ...storableAbsent(entries),
          ...current.filter((entry) => !arriving.has(entry.id) && order.includes(entry.id)),
        ]);
        changeOrder(() => after);
      },
      absent,
      standIns,
      remove: (id) => {
        if (!isInService(order, id)) return;
        changeOrder((current) => current.filter((element) => element !== id));
      },
      forget: (ids) => {
        if (!storedAbsent.some((entry) => ids.includes(entry.id))) return;
        changeAbsent((current) => current.filter((entry) => !ids.includes(entry.id)));
      },
      canUndo,
      undo: () => {
        if (!canUndo || emptied === undefined) return;
        const { before } = emptied;
        changeOrder(() => before);
        setEmptied(undefined);
      },
      neighbours: (id) => {
        const { previous, next } = serviceNeighbours(order, id, isPresentable);
        return {
          previous: previous === undefined ? undefined : byId.get(previous),
          next: next === undefined ? undefined : byId.get(next),
        };
      },
    }),
    [listed, order, changeOrder, changeAbsent, storedAbsent, absent, standIns, isListed, isPresentable, canUndo, emptied, byId],
  );
}
