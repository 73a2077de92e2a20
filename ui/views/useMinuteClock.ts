import { useEffect, useState } from "preact/hooks";

/** How often the history's time tags move on. */
export const MINUTE_CLOCK_PERIOD_MS = 60_000;

/**
 * The "now" of the history's time tags and of the remote's "last seen", moved on once a minute.
 * It starts after the first render's writes, and runs while the presentation is shown too.
 */
export function useMinuteClock(): number {
  const [clock, setClock] = useState(Date.now);
  useEffect(() => {
    const timer = setInterval(() => setClock(Date.now()), MINUTE_CLOCK_PERIOD_MS);
    return () => clearInterval(timer);
  }, []);
  return clock;
}
