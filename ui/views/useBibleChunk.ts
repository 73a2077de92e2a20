import { useEffect, useState } from "preact/hooks";
import type * as BibleViews from "./bible";

/** The Bible section's views, once their chunk has loaded. */
export type BibleChunk = typeof BibleViews;

/**
 * The Bible section's chunk (its views, the reference parser and the rest of ui/bible), loaded
 * the first time `wanted` is on, and kept from then on: the start script carries none of it.
 */
export function useBibleChunk(wanted: boolean): BibleChunk | undefined {
  const [chunk, setChunk] = useState<BibleChunk | undefined>(undefined);
  useEffect(() => {
    if (!wanted || chunk) return;
    let current = true;
    import("./bible").then(
      (loaded) => current && setChunk(() => loaded),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [wanted, chunk]);
  return chunk;
}
