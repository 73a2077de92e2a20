import { useLayoutEffect } from "preact/hooks";
import { sendRemoteLive, type RemoteLive, type RemoteOrderEntry } from "../host/bridge";

/** Tells the remote what is live whenever it changes (by its text, so an equal slide is not sent again). */
export function useRemoteRelay(live: RemoteLive, order: readonly RemoteOrderEntry[]): void {
  const text = JSON.stringify([live, order]);
  useLayoutEffect(() => {
    sendRemoteLive(live, order);
  }, [text]); // eslint-disable-line react-hooks/exhaustive-deps
}
