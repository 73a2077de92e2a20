import { useLayoutEffect, useRef } from "preact/hooks";
import { onHostEvent, type RemoteAction } from "../host/bridge";

/**
 * Calls `handler` with each press of a paired phone while the calling component lives; like the
 * window's keys, one listener that calls whichever handler was rendered last.
 */
export function useRemoteActions(handler: (action: RemoteAction) => void): void {
  const handlerRef = useRef(handler);
  useLayoutEffect(() => {
    handlerRef.current = handler;
  });
  useLayoutEffect(
    () =>
      onHostEvent((event) => {
        if (event.type === "remote-action") handlerRef.current(event);
      }),
    [],
  );
}
