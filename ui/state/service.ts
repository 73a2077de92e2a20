// The service order: this service's hymns, in the order they are sung. Stored as an array of hymn
// ids, each at most once. An id that names no hymn (a hymn taken out of the collection since it was
// added) is kept where it stands, so a later collection that brings it back finds it in place, but
// it is listed, counted and stepped over nowhere: every operation below works on the "listed" ids,
// those that `listed` accepts, and leaves the others at their index in the array.

/** The order as held in memory and stored. */
export type ServiceOrder = readonly number[];

/** Whether an id names a hymn of the collection. */
export type Listed = (id: number) => boolean;

/** The value under "service" when the store has none (or none that parses). */
export const DEFAULT_SERVICE: ServiceOrder = Object.freeze([]);

/**
 * The order from the value read under "service": not an array gives the empty order; elements that
 * are not hymn ids (positive whole numbers below 2^53, which a number holds exactly) are dropped; a
 * repeated id is kept at its first place only.
 */
export function serviceFromStored(value: unknown): number[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<number>();
  for (const element of value) {
    if (typeof element === "number" && Number.isSafeInteger(element) && element > 0) seen.add(element);
  }
  return [...seen];
}

/** Whether hymn `id` is in the order. */
export function isInService(order: ServiceOrder, id: number): boolean {
  return order.includes(id);
}

/** The order after the add/remove button for `id`: taken out when it is there, else added at the end. */
export function toggleService(order: ServiceOrder, id: number): number[] {
  return isInService(order, id) ? order.filter((element) => element !== id) : [...order, id];
}

/** The listed ids, in the order's sequence: what the "Culto" section shows and the badge counts. */
export function listedService(order: ServiceOrder, listed: Listed): number[] {
  return order.filter(listed);
}

/**
 * The order with the listed hymn `id` moved to place `to` (from 0) among the listed ids. The ids
 * that are not listed keep their index in the array; the listed ones fill the other places in their
 * new sequence. A hymn that is not listed, or a place outside the list, gives back `order` itself,
 * so that nothing is written for a move that moves nothing.
 */
export function moveInService(order: ServiceOrder, id: number, to: number, listed: Listed): ServiceOrder {
  const sequence = listedService(order, listed);
  const from = sequence.indexOf(id);
  if (from < 0 || to < 0 || to >= sequence.length || to === from) return order;
  sequence.splice(from, 1);
  sequence.splice(to, 0, id);
  let next = 0;
  return order.map((element) => (listed(element) ? sequence[next++]! : element));
}

/** The order with the listed hymn `id` moved one place up (−1) or down (+1); unchanged at either end. */
export function moveByInService(order: ServiceOrder, id: number, step: -1 | 1, listed: Listed): ServiceOrder {
  const from = listedService(order, listed).indexOf(id);
  return from < 0 ? order : moveInService(order, id, from + step, listed);
}

/**
 * The order with the listed hymn `id` put just before (or just after) the listed hymn `anchor`: where
 * a dragged row is dropped. Dropping a row on itself changes nothing.
 */
export function moveNextTo(
  order: ServiceOrder,
  id: number,
  anchor: number,
  side: "before" | "after",
  listed: Listed,
): ServiceOrder {
  const others = listedService(order, listed).filter((element) => element !== id);
  const at = others.indexOf(anchor);
  if (at < 0) return order;
  return moveInService(order, id, side === "before" ? at : at + 1, listed);
}

/** The listed hymns before and after `id` in the order; none where `id` is first, last or not listed. */
export function serviceNeighbours(
  order: ServiceOrder,
  id: number,
  listed: Listed,
): { previous: number | undefined; next: number | undefined } {
  const sequence = listedService(order, listed);
  const at = sequence.indexOf(id);
  if (at < 0) return { previous: undefined, next: undefined };
  return { previous: sequence[at - 1], next: sequence[at + 1] };
}
