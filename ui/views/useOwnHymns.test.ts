import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { paced } from "./useOwnHymns";

beforeEach(() => vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "performance"] }));
afterEach(() => vi.useRealTimers());

it("takes a change and its answer at once, and of a burst only the latest, once per gap", () => {
  const applied: number[] = [];
  const lists = paced((n: number) => applied.push(n), 500);
  lists.take(1);
  vi.advanceTimersByTime(10);
  lists.take(2);
  expect(applied).toEqual([1, 2]);
  // A third within half a second is a burst: it and the ones after it wait, and the latest goes in
  // half a second after the last one taken in.
  vi.advanceTimersByTime(10);
  lists.take(3);
  lists.take(4);
  expect(applied).toEqual([1, 2]);
  vi.advanceTimersByTime(489);
  expect(applied).toEqual([1, 2]);
  vi.advanceTimersByTime(1);
  expect(applied).toEqual([1, 2, 4]);
  // Lists 100 ms apart after a pause: two go in at once, then one a gap, the latest of each.
  for (let n = 5; n <= 14; n++) {
    vi.advanceTimersByTime(100);
    lists.take(n);
  }
  expect(applied).toEqual([1, 2, 4, 5, 6, 10]);
  // A list that came another way is newer than the one waiting: that one is dropped.
  lists.take(15);
  lists.drop();
  vi.advanceTimersByTime(1_000);
  expect(applied).toEqual([1, 2, 4, 5, 6, 10]);
  // Quiet again: a lone list goes in at once.
  lists.take(16);
  expect(applied).toEqual([1, 2, 4, 5, 6, 10, 16]);
});
