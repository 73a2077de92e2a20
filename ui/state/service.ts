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

/**
 * An entry of the order that this computer lacks, as an opened service file gave it: held under
 * "serviceAbsent" beside the order, which holds its id in its place, so that the place and what
 * the file said of the hymn outlive a restart. `words` is an own hymn's words as the file carried
 * them (checked again wherever they are used); `reason` says why it can never be imported.
 */
export interface StoredAbsent {
  readonly id: number;
  readonly identity: string;
  readonly number: string;
  readonly title: string;
  readonly words?: unknown;
  readonly reason?: string;
}

/** The value under "serviceAbsent" when the store has none. */
export const DEFAULT_SERVICE_ABSENT: readonly StoredAbsent[] = Object.freeze([]);

/**
 * The absent entries from the value read under "serviceAbsent": not an array gives none; an
 * element without an id, an identity, a number and a title (or with a reason that is not text) is
 * dropped; a repeated id is kept at its first place only.
 */
export function absentFromStored(value: unknown): StoredAbsent[] {
  if (!Array.isArray(value)) return [];
  const seen = new Set<number>();
  const entries: StoredAbsent[] = [];
  for (const element of value) {
    const e = element as Partial<Record<keyof StoredAbsent, unknown>> | null;
    if (typeof e !== "object" || e === null || !(typeof e.id === "number" && Number.isSafeInteger(e.id) && e.id > 0) || seen.has(e.id)) continue;
    if (typeof e.identity !== "string" || typeof e.number !== "string" || typeof e.title !== "string") continue;
    if (e.reason !== undefined && typeof e.reason !== "string") continue;
    seen.add(e.id);
    entries.push({
      id: e.id,
      identity: e.identity,
      number: e.number,
      title: e.title,
      ...(e.words !== undefined ? { words: e.words } : {}),
      ...(e.reason !== undefined ? { reason: e.reason } : {}),
    });
  }
  return entries;
}
