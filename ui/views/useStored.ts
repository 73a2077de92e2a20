import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { loadStored, storeKeepsNothing, watchStored, writeStored } from "../host/storage";
import { STORED_KINDS, loadStoredValue, type StoredKey, type StoredValues } from "../state";

/** A stored value as held, and whether the render that shows it should write it. */
interface Held<T> {
  readonly value: T;
  readonly write: boolean;
}

/**
 * One stored value, the same in every window of the app. The store is what every window shares, so
 * it is authoritative: a change is applied to the value read from the store just before, never to
 * this window's copy, and a change another window made replaces the copy at once (the `storage`
 * event). What is received is never written back, so two windows cannot echo a value to each
 * other. Only when the store keeps nothing (unreadable, or refusing writes) does the copy here
 * stand in for it.
 *
 * The value is written after the render that shows it: at the first render, so the defaults and
 * repaired values reach the store at once, in the order the hooks are called (unless its kind
 * says otherwise: the Bible's values, which a church without a Bible never has), then after each
 * change made here. A layout effect runs in the same task as the event that made the change, so
 * no later event (a closed window) can come between the change and its write.
 */
export function useStored<K extends StoredKey>(
  key: K,
  loaded: StoredValues[K],
): [StoredValues[K], (change: (current: StoredValues[K]) => StoredValues[K]) => void] {
  const [held, setHeld] = useState<Held<StoredValues[K]>>(() => ({ value: loaded, write: STORED_KINDS[key].writeAtStart }));
  const latestRef = useRef(held.value);

  useLayoutEffect(() => {
    latestRef.current = held.value;
    if (held.write) writeStored(key, held.value);
  }, [key, held]);

  useEffect(
    () =>
      watchStored((changed) => {
        if (changed !== null && changed !== key) return;
        const value = loadStoredValue(key, loadStored, Date.now);
        // The window's own start-up writes of an unchanged value need no redraw elsewhere.
        if (JSON.stringify(value) !== JSON.stringify(latestRef.current)) setHeld({ value, write: false });
      }),
    [key],
  );

  const change = useCallback(
    (apply: (current: StoredValues[K]) => StoredValues[K]) => {
      const current = storeKeepsNothing() ? latestRef.current : loadStoredValue(key, loadStored, Date.now);
      setHeld({ value: apply(current), write: true });
    },
    [key],
  );
  return [held.value, change];
}
