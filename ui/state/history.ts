// The reading history: which hymns were opened from the list, and when, newest first.

/** One view of a hymn; `timestamp` is in milliseconds since 1970-01-01 00:00:00 UTC. */
export interface HistoryEntry {
  readonly id: number;
  readonly timestamp: number;
}

/** How many entries a view leaves at most. */
export const HISTORY_LIMIT = 8;

/** The value under "history" when the store has none: bare ids, converted by {@link historyFromStored}. */
export const DEFAULT_HISTORY: readonly number[] = Object.freeze([1, 3, 5]);

/** The last millisecond of the year 9999, the latest timestamp read as stored. */
export const LAST_TIMESTAMP = Date.UTC(9999, 11, 31, 23, 59, 59, 999);

/**
 * The history from the value read under "history". A value that is not an array gives the empty
 * history. Each element is judged by itself: a bare number (the older stored form) becomes an
 * entry stamped with `now()` at its conversion; an object whose "id" and "timestamp" are both
 * numbers becomes an entry of those two; anything else is dropped. Nothing is sorted, cut to the
 * limit or de-duplicated: a view tidies the history, loading does not.
 *
 * A timestamp outside the years 1970 to 9999 (negative, 1e308, or infinite from a text such as
 * 1e400) cannot be a moment a hymn was opened, and would make a label such as "Visto há 3.17e+297
 * anos atrás": it is read as `now()`, like a bare id. Other numbers are taken as given, whole or
 * not: an id that is not whole equals no hymn id, so like an id that names no hymn it lists no row
 * and leaves at a later view; a fractional timestamp is harmless because a label rounds the age
 * down anyway.
 */
export function historyFromStored(value: unknown, now: () => number): HistoryEntry[] {
  if (!Array.isArray(value)) return [];
  const entries: HistoryEntry[] = [];
  for (const element of value) {
    if (typeof element === "number") {
      entries.push({ id: element, timestamp: now() });
    } else if (typeof element === "object" && element !== null) {
      const { id, timestamp } = element as { id?: unknown; timestamp?: unknown };
      if (typeof id === "number" && typeof timestamp === "number") {
        entries.push({ id, timestamp: timestamp >= 0 && timestamp <= LAST_TIMESTAMP ? timestamp : now() });
      }
    }
  }
  return entries;
}

/**
 * Reads the history through `readStored` (the store's `loadStored`) under "history", with the
 * default bare ids 1, 3 and 5; see {@link historyFromStored}.
 */
export function loadHistory(
  readStored: (key: string, defaultValue: unknown) => unknown,
  now: () => number,
): HistoryEntry[] {
  return historyFromStored(readStored("history", DEFAULT_HISTORY), now);
}

/**
 * The history after opening hymn `id` at time `now`: a new entry first, then the older entries of
 * other hymns in their order, at most {@link HISTORY_LIMIT} in all. Every earlier entry of `id`
 * goes, so opening a hymn again only refreshes its time.
 */
export function recordView(history: readonly HistoryEntry[], id: number, now: number): HistoryEntry[] {
  return [{ id, timestamp: now }, ...history.filter((entry) => entry.id !== id)].slice(0, HISTORY_LIMIT);
}

/** Each unit with its singular, its plural and its length in seconds, largest first. */
const LABEL_UNITS: ReadonlyArray<readonly [one: string, many: string, seconds: number]> = [
  ["ano", "anos", 31_536_000],
  ["mês", "meses", 2_592_000],
  ["semana", "semanas", 604_800],
  ["dia", "dias", 86_400],
  ["hora", "horas", 3_600],
  ["minuto", "minutos", 60],
];

/**
 * How long ago `timestamp` was, against the clock value `now`: "Visto agora" under a minute
 * (a future timestamp included), else "Visto há {count} {unit} atrás" in the largest unit that
 * fits, rounded down, the unit in the singular for a count of 1 ("Visto há 2 meses atrás").
 */
export function seenLabel(timestamp: number, now: number): string {
  const age = Math.max(0, Math.floor((now - timestamp) / 1000));
  const unit = LABEL_UNITS.find(([, , seconds]) => seconds <= age);
  if (unit === undefined) return "Visto agora";
  const [one, many, seconds] = unit;
  const count = Math.floor(age / seconds);
  return `Visto há ${count} ${count === 1 ? one : many} atrás`;
}

/**
 * The time tag of hymn `id` in the history section: {@link seenLabel} of its first entry. With no
 * entry, or an entry stamped 0, the clock's own value stands in, so the tag reads "Visto agora".
 */
export function historyLabel(history: readonly HistoryEntry[], id: number, now: number): string {
  const timestamp = history.find((entry) => entry.id === id)?.timestamp;
  return seenLabel(timestamp === undefined || timestamp === 0 ? now : timestamp, now);
}
