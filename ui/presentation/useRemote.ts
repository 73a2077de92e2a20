import { useLayoutEffect, useRef } from "preact/hooks";
import { onHostEvent, sendRemoteLive, type RemoteAction, type RemoteLive, type RemoteOrderEntry } from "../host/bridge";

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

/** Tells the remote what is live whenever it changes (by its text, so an equal slide is not sent again). */
export function useRemoteRelay(live: RemoteLive, order: readonly RemoteOrderEntry[]): void {
  const text = JSON.stringify([live, order]);
  useLayoutEffect(() => {
    sendRemoteLive(live, order);
  }, [text]); // eslint-disable-line react-hooks/exhaustive-deps
}
