import { useEffect } from "preact/hooks";
import { reconnectDelay } from "./link";
import { pageOf } from "./pairing";
import { post } from "./pairRequests";

/** The name a stream's browser source pairs under, for the Settings row's list. */
export const STREAM_DEVICE_NAME = "Fonte de navegador";

/**
 * A stream's browser source pairing by the link pasted into it (the laptop sends `/stream#secret`
 * here while it is unpaired): nobody can tap a browser source, so the secret is offered at once,
 * and once paired the page goes on to the stream. It draws nothing at all, not even a ground, over
 * the camera: a link used or run out leaves an empty frame, and the Settings row shows the
 * operator that no device was paired. A laptop that cannot be reached is asked again.
 */
export function StreamPairing({ secret }: { secret: string | null }) {
  useEffect(() => {
    if (!secret) return undefined;
    let live = true;
    let attempt = 0;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const offer = async () => {
      const answer = await post("/pair", { secret, name: STREAM_DEVICE_NAME });
      if (!live) return;
      if (answer === "offline") timer = setTimeout(() => void offer(), reconnectDelay(attempt++));
      else if (answer.kind === "paired") location.replace(pageOf(answer.role));
    };
    void offer();
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [secret]);
  return null;
}
