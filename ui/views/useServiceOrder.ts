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
} from "../state";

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
  /** Puts another order in place of this one ("Abrir culto…"); "Desfazer" brings this one back. */
  readonly replace: (next: ServiceOrder) => void;
  /** Whether the order was just emptied or replaced and nothing has changed it since. */
  readonly canUndo: boolean;
  readonly undo: () => void;
  /** The hymns before and after `id` in the order, for stepping across hymns while presenting. */
  readonly neighbours: (id: number) => { previous: HymnRecord | undefined; next: HymnRecord | undefined };
}

/**
 * The operations on the service order, over the stored value `order` that the shell holds and
 * writes through; `changeOrder` applies a change to the order as the store holds it now (another
 * window may have changed it). The undo of an emptying is view state: it lasts while the stored value is still the
 * very array that the emptying made, so any later change (here or in another window) ends it.
 * The hymns of `waiting` count as listed before their records have come.
 */
export function useServiceOrder(
  order: ServiceOrder,
  changeOrder: (apply: (current: ServiceOrder) => ServiceOrder) => void,
  hymns: readonly HymnRecord[],
  waiting: readonly number[] = [],
): ServiceOrderControls {
  const byId = useMemo(() => new Map(hymns.map((hymn) => [hymn.id, hymn])), [hymns]);
  const waitingIds = useMemo(() => new Set(waiting), [waiting]);
  const isListed = useCallback((id: number) => byId.has(id) || waitingIds.has(id), [byId, waitingIds]);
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
      replace: (next) => {
        const after: ServiceOrder = [...next];
        setEmptied({ after, before: order });
        changeOrder(() => after);
      },
      canUndo,
      undo: () => {
        if (!canUndo || emptied === undefined) return;
        const { before } = emptied;
        changeOrder(() => before);
        setEmptied(undefined);
      },
      neighbours: (id) => {
        const { previous, next } = serviceNeighbours(order, id, isListed);
        return {
          previous: previous === undefined ? undefined : byId.get(previous),
          next: next === undefined ? undefined : byId.get(next),
        };
      },
    }),
    [listed, order, changeOrder, isListed, canUndo, emptied, byId],
  );
}
