import { useLayoutEffect, useRef } from "preact/hooks";

/**
 * Listens for `keydown` on the whole window while the calling component lives: one listener,
 * added when it is created and removed when it is destroyed. The listener calls whichever
 * `handler` was rendered last, so a new handler on every draw never re-adds the listener.
 */
export function useWindowKeydown(handler: (event: KeyboardEvent) => void): void {
  const handlerRef = useRef(handler);
  useLayoutEffect(() => {
    handlerRef.current = handler;
  });
  useLayoutEffect(() => {
    const listener = (event: KeyboardEvent) => handlerRef.current(event);
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  }, []);
}
