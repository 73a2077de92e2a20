import { useCallback, useMemo, useState } from "preact/hooks";
import type { HymnRecord } from "../catalogue";
import {
  isInService,
  keptPassages,
  listedService,
  moveByInService,
  moveNextTo,
  serviceNeighbours,
  toggleService,
  type BibleName,
  type ServiceOrder,
  type ServicePassage,
  type StoredAbsent,
} from "../state";
import { absentEntry, storableAbsent, type AbsentEntry } from "./absentEntries";

/** An entry of the order as presenting steps into it: a hymn here, or a passage of the Bible. */
export type OrderEntry = { readonly kind: "hymn"; readonly hymn: HymnRecord } | { readonly kind: "passage"; readonly passage: ServicePassage };

/** What the views need of the service order: its hymns and passages, and the changes a user makes to it. */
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
  readonly replace: (next: ServiceOrder, absent?: readonly AbsentEntry[], passages?: readonly ServicePassage[]) => void;
  /** The entries of the order this computer lacks, by id: each stands in its place, marked. */
  readonly absent: ReadonlyMap<number, AbsentEntry>;
  /** The Bible passages of the order, by the id that stands in their place. */
  readonly passages: ReadonlyMap<number, ServicePassage>;
  /** "Adicionar ao culto" / "Retirar do culto" on a passage: added at the end, or taken out. */
  readonly togglePassage: (passage: ServicePassage) => void;
  /** Reads a passage of the order from another Bible: one installed where its own is missing. */
  readonly setPassageBible: (id: number, bible: BibleName) => void;
  /** Stand-ins for the absent entries and the passages, which the list shows (and searches) in their places. */
  readonly standIns: readonly HymnRecord[];
  /** Takes an entry out of the order ("Retirar do culto" on an absent entry's row). */
  readonly remove: (id: number) => void;
  /** Forgets what a file said of entries that are here now (imported). */
  readonly forget: (ids: readonly number[]) => void;
  /** Whether the order was just emptied or replaced and nothing has changed it since. */
  readonly canUndo: boolean;
  readonly undo: () => void;
  /**
   * The entries before and after `id` in the order that presenting steps into: hymns here, and
   * the passages `readable` takes (their Bible is here); none where `id` is first, last or not in it.
   */
  readonly around: (id: number, readable: (passage: ServicePassage) => boolean) => { previous: OrderEntry | undefined; next: OrderEntry | undefined };
}

/** The stored values the order is made of: its ids, and what a file said of those not here. */
export interface StoredServiceOrder {
  readonly order: ServiceOrder;
  readonly changeOrder: (apply: (current: ServiceOrder) => ServiceOrder) => void;
  readonly absent: readonly StoredAbsent[];
  readonly changeAbsent: (apply: (current: readonly StoredAbsent[]) => readonly StoredAbsent[]) => void;
  readonly passages: readonly ServicePassage[];
  readonly changePassages: (apply: (current: readonly ServicePassage[]) => readonly ServicePassage[]) => void;
}

/** A row's stand-in for an entry this computer lacks: its number and title, no words. */
function standIn(entry: AbsentEntry): HymnRecord {
  return Object.freeze({ id: entry.id, number: entry.number, title: entry.title, category: "", verses: [], chorus: [], lyrics: [] });
}

/** A row's stand-in for a passage: its Bible's abbreviation where a hymn has its number, its reference and the Bible's name. */
function passageStandIn(passage: ServicePassage): HymnRecord {
  const { id, bible, reference } = passage;
  return Object.freeze({ id, number: bible.abbreviation, title: reference, category: bible.name, verses: [], chorus: [], lyrics: [] });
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
 * order, or the order "Desfazer" would bring back, holds it. A passage of the Bible stands in the
 * order by its own id (`passages` holds what it is), and is listed, moved, stepped into and taken
 * out like a hymn; one whose Bible is not here is stepped over, as an absent hymn is.
 */
export function useServiceOrder(
  { order, changeOrder, absent: storedAbsent, changeAbsent, passages: storedPassages, changePassages }: StoredServiceOrder,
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
  // A passage's id is no hymn's: one that a hymn here has (once in billions) stays the hymn's.
  const passages = useMemo(() => {
    const entries = new Map<number, ServicePassage>();
    for (const passage of storedPassages) if (!byId.has(passage.id) && order.includes(passage.id)) entries.set(passage.id, passage);
    return entries;
  }, [storedPassages, byId, order]);
  const standIns = useMemo(() => [...[...absent.values()].map(standIn), ...[...passages.values()].map(passageStandIn)], [absent, passages]);
  const isListed = useCallback((id: number) => byId.has(id) || waitingIds.has(id) || absent.has(id) || passages.has(id), [byId, waitingIds, absent, passages]);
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
      replace: (next, entries = [], arrivingPassages = []) => {
        const after: ServiceOrder = [...next];
        setEmptied({ after, before: order });
        // The order "Desfazer" brings back keeps what was said of its entries, and its passages.
        const arriving = new Set(entries.map((entry) => entry.id));
        changeAbsent((current) => [
          ...storableAbsent(entries),
          ...current.filter((entry) => !arriving.has(entry.id) && order.includes(entry.id)),
        ]);
        if (arrivingPassages.length > 0 || storedPassages.length > 0) changePassages((current) => keptPassages(current, arrivingPassages, (id) => order.includes(id)));
        changeOrder(() => after);
      },
      absent,
      passages,
      togglePassage: (passage) => {
        if (!isInService(order, passage.id)) {
          // What an emptied order "Desfazer" would bring back keeps its passages too.
          const before = emptied?.after === order ? emptied.before : [];
          changePassages((current) => keptPassages(current, [passage], (id) => order.includes(id) || before.includes(id)));
        }
        changeOrder((current) => toggleService(current, passage.id));
      },
      setPassageBible: (id, bible) => {
        if (!passages.has(id)) return;
        changePassages((current) => current.map((entry) => (entry.id === id ? { ...entry, bible } : entry)));
      },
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
      around: (id, readable) => {
        const entry = (at: number | undefined): OrderEntry | undefined => {
          if (at === undefined) return undefined;
          const hymn = byId.get(at);
          if (hymn) return { kind: "hymn", hymn };
          const passage = passages.get(at);
          return passage ? { kind: "passage", passage } : undefined;
        };
        const presentable = (at: number) => byId.has(at) || (passages.has(at) && readable(passages.get(at)!));
        const { previous, next } = serviceNeighbours(order, id, (at) => at === id || presentable(at));
        return { previous: entry(previous), next: entry(next) };
      },
    }),
    [listed, order, changeOrder, changeAbsent, changePassages, storedAbsent, storedPassages, absent, passages, standIns, isListed, canUndo, emptied, byId],
  );
}
