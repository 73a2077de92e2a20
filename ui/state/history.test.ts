import { describe, expect, it } from "vitest";
import { LAST_TIMESTAMP, historyFromStored, historyLabel, loadHistory, recordView, seenLabel, type HistoryEntry } from "./history";

const NOW = 1_750_000_000_000;
const SECOND = 1_000;
const MINUTE = 60 * SECOND;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** A clock that moves on one millisecond at every read, to show which element read it when. */
function tickingClock(start: number) {
  let time = start;
  return () => time++;
}

/** `count` entries for the ids 101, 102, ..., newest first. */
function entries(count: number): HistoryEntry[] {
  return Array.from({ length: count }, (_, i) => ({ id: 101 + i, timestamp: NOW - i * MINUTE }));
}

describe("historyFromStored", () => {
  it.each<[string, unknown, HistoryEntry[]]>([
    [
      "the default bare ids, stamped in order as each is converted",
      [1, 3, 5],
      [
        { id: 1, timestamp: NOW },
        { id: 3, timestamp: NOW + 1 },
        { id: 5, timestamp: NOW + 2 },
      ],
    ],
    [
      "a mixed array, keeping only bare ids and well-formed entries",
      [2, { id: 7, timestamp: 5 }, "9", null, { id: "8", timestamp: 5 }, true, [4], { id: 6 }, { timestamp: 6 }],
      [
        { id: 2, timestamp: NOW },
        { id: 7, timestamp: 5 },
      ],
    ],
    ["entries with other keys, which are left behind", [{ timestamp: 9, extra: 1, id: 4 }], [{ id: 4, timestamp: 9 }]],
    [
      "repeated ids and unknown ids, kept as stored",
      [{ id: 79, timestamp: 1 }, 3, { id: 3, timestamp: 2 }],
      [
        { id: 79, timestamp: 1 },
        { id: 3, timestamp: NOW },
        { id: 3, timestamp: 2 },
      ],
    ],
    ["numbers that are not whole, taken as given", [{ id: 2.5, timestamp: 1.75 }], [{ id: 2.5, timestamp: 1.75 }]],
    [
      "timestamps outside the years 1970 to 9999 as the present, in order",
      [-1e308, -1, 1e308, Infinity, LAST_TIMESTAMP + 1].map((timestamp, i) => ({ id: i + 1, timestamp })),
      [1, 2, 3, 4, 5].map((id, i) => ({ id, timestamp: NOW + i })),
    ],
    [
      "timestamps at the ends of those years as stored",
      [
        { id: 1, timestamp: 0 },
        { id: 2, timestamp: LAST_TIMESTAMP },
      ],
      [
        { id: 1, timestamp: 0 },
        { id: 2, timestamp: LAST_TIMESTAMP },
      ],
    ],
    ["an object", { id: 1, timestamp: 1 }, []],
    ["a number", 5, []],
    ["null", null, []],
  ])("reads %s", (_name, stored, expected) => {
    const history = historyFromStored(stored, tickingClock(NOW));
    expect(history).toEqual(expected);
    // The stored form puts "id" before "timestamp".
    history.forEach((entry) => expect(Object.keys(entry)).toEqual(["id", "timestamp"]));
  });

  it("keeps a stored history longer than eight whole", () => {
    expect(historyFromStored(entries(12), () => NOW)).toEqual(entries(12));
  });
});

describe("loadHistory", () => {
  it("reads the key history with the default bare ids 1, 3 and 5", () => {
    const reads: [string, unknown][] = [];
    const history = loadHistory((key, defaultValue) => {
      reads.push([key, defaultValue]);
      return defaultValue;
    }, () => NOW);
    expect(reads).toEqual([["history", [1, 3, 5]]]);
    expect(history.map((entry) => entry.id)).toEqual([1, 3, 5]);
  });
});

describe("recordView", () => {
  it.each<[string, HistoryEntry[], number, number[]]>([
    ["puts a new hymn first", entries(3), 7, [7, 101, 102, 103]],
    ["moves a hymn already there to the front, same length", entries(3), 102, [102, 101, 103]],
    ["drops the oldest entry at a ninth hymn", entries(8), 7, [7, 101, 102, 103, 104, 105, 106, 107]],
    ["cuts a stored history of 12 to the new entry and the first 7", entries(12), 7, [7, 101, 102, 103, 104, 105, 106, 107]],
    [
      "replaces every entry of a repeated id",
      [
        { id: 3, timestamp: 2 },
        { id: 5, timestamp: 1 },
        { id: 3, timestamp: 0 },
      ],
      3,
      [3, 5],
    ],
    ["keeps an entry that names no hymn", [{ id: 79, timestamp: 1 }], 2, [2, 79]],
  ])("%s", (_name, history, id, expectedIds) => {
    const next = recordView(history, id, NOW + HOUR);
    expect(next.map((entry) => entry.id)).toEqual(expectedIds);
    expect(next[0]).toEqual({ id, timestamp: NOW + HOUR });
    // Older entries keep their times.
    for (const entry of next.slice(1)) expect(history).toContainEqual(entry);
  });
});

describe("seenLabel", () => {
  it.each<[string, number, string]>([
    ["0 s", 0, "Visto agora"],
    ["59 s", 59 * SECOND, "Visto agora"],
    ["59.999 s", 60 * SECOND - 1, "Visto agora"],
    ["60 s", 60 * SECOND, "Visto há 1 minuto atrás"],
    ["119 s", 119 * SECOND, "Visto há 1 minuto atrás"],
    ["120 s", 120 * SECOND, "Visto há 2 minutos atrás"],
    ["3,600 s", HOUR, "Visto há 1 hora atrás"],
    ["5 hours", 5 * HOUR, "Visto há 5 horas atrás"],
    ["1 day", DAY, "Visto há 1 dia atrás"],
    ["6 days 23:59", 7 * DAY - MINUTE, "Visto há 6 dias atrás"],
    ["7 days", 7 * DAY, "Visto há 1 semana atrás"],
    ["29 days", 29 * DAY, "Visto há 4 semanas atrás"],
    ["30 days", 30 * DAY, "Visto há 1 mês atrás"],
    ["60 days", 60 * DAY, "Visto há 2 meses atrás"],
    ["364 days", 364 * DAY, "Visto há 12 meses atrás"],
    ["365 days", 365 * DAY, "Visto há 1 ano atrás"],
    ["730 days", 730 * DAY, "Visto há 2 anos atrás"],
    ["a future timestamp", -DAY, "Visto agora"],
  ])("labels an age of %s", (_name, age, label) => {
    expect(seenLabel(NOW - age, NOW)).toBe(label);
  });
});

describe("historyLabel", () => {
  const history: HistoryEntry[] = [
    { id: 3, timestamp: NOW - 2 * HOUR },
    { id: 5, timestamp: 0 },
    { id: 3, timestamp: NOW - 10 * DAY },
  ];

  it.each<[string, number, string]>([
    ["the first entry of a repeated id", 3, "Visto há 2 horas atrás"],
    ["an entry stamped 0, as the clock's own value", 5, "Visto agora"],
    ["a hymn without an entry", 4, "Visto agora"],
  ])("labels %s", (_name, id, label) => {
    expect(historyLabel(history, id, NOW)).toBe(label);
  });
});
