import { useEffect, useState } from "preact/hooks";
import { biblePart } from "../parts";
import type * as BibleViews from "./bible";

/** The Bible section's views, once their part has come. */
export type BibleChunk = typeof BibleViews;

/** The Bible's part (ui/parts.ts), asked for at once: by the section, the order's passages, or a phone's reference. */
export function loadBibleChunk(): Promise<BibleChunk> {
  return biblePart.load();
}

/**
 * The Bible's part once it has come (it is fetched once the window is idle, none of it run), and
 * asked for at once when `wanted` is on before then. Reading from it runs its code.
 */
export function useBibleChunk(wanted: boolean): BibleChunk | undefined {
  const [, setCame] = useState(false);
  const { module } = biblePart;
  useEffect(() => {
    if (!wanted || module) return;
    let current = true;
    biblePart.load().then(
      () => current && setCame(true),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [wanted, module]);
  return module;
}
