// The phone's WebSocket to the laptop, kept open: when it drops (the phone slept, the Wi-Fi
// blinked) it says so and tries again by itself, waiting longer after each failure. A link can
// also go silent without closing (the Wi-Fi left, and no close or reset ever comes), and the
// laptop's pings are invisible to a page: so each end sends a beat every phoneHeartbeatMs, and
// phoneSilenceMs without a frame from the laptop is a link that is down, dropped without waiting
// for its close. A press made while it is down is not kept for later: a slide stepped a minute
// late is worse than none.
import { LIMITS, type PhoneMessage } from "../../build/protocol/messages";
import { readServerMessage, type PhoneAction, type ServerMessage } from "./messages";

/** The close code the laptop uses when the device's pairing was revoked (or never was). */
export const CLOSE_NOT_PAIRED = 4401;

/** How long to wait before attempt `attempt` (0 is the first retry): 0.5 s doubling, at most 8 s. */
export function reconnectDelay(attempt: number): number {
  return Math.min(8000, 500 * 2 ** Math.max(0, attempt));
}

/** Where the link stands, as the page shows it. */
export type LinkState = "connecting" | "open" | "down" | "unpaired";

export interface Link {
  /** Sends `action` when the link is open; false (and nothing kept) when it is not. */
  send(action: PhoneAction): boolean;
  close(): void;
}

/** Whatever opens the socket: the page's WebSocket, or a test's. */
export type SocketFactory = (url: string) => WebSocket;

/**
 * Opens the link to `url` and keeps it open until `close()`; `onState` hears each change of
 * state, `onMessage` each message from the laptop. A close with {@link CLOSE_NOT_PAIRED} ends it
 * for good: the device must pair again.
 */
export function openLink(
  url: string,
  onState: (state: LinkState) => void,
  onMessage: (message: ServerMessage) => void,
  open: SocketFactory = (to) => new WebSocket(to),
): Link {
  let socket: WebSocket | null = null;
  let attempt = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let closed = false;
  // The watch on the laptop's silence, and this end's beats.
  let watch: ReturnType<typeof setTimeout> | undefined;
  let beats: ReturnType<typeof setInterval> | undefined;
  let heardAt = 0;
  let wasOpen = false;

  const quiet = () => {
    clearTimeout(watch);
    clearInterval(beats);
  };
  /** Lets go of the socket without waiting for its close, which a silent link may never bring. */
  const drop = () => {
    quiet();
    const stale = socket;
    socket = null;
    stale?.close();
  };
  const retry = () => {
    onState("down");
    timer = setTimeout(connect, reconnectDelay(attempt++));
  };
  const heard = () => {
    heardAt = Date.now();
    clearTimeout(watch);
    watch = setTimeout(() => {
      drop();
      retry();
    }, LIMITS.phoneSilenceMs);
  };

  const connect = () => {
    // Once the link has been up, trying again is still having no link: the page says so steadily
    // rather than taking turns with "connecting" at every attempt.
    onState(wasOpen ? "down" : "connecting");
    const ws = open(url);
    socket = ws;
    // A socket that does not open within the silence is as good as silent.
    heard();
    ws.onopen = () => {
      if (socket !== ws) return;
      attempt = 0;
      wasOpen = true;
      heard();
      const beat: PhoneMessage = { type: "beat" };
      beats = setInterval(() => ws.send(JSON.stringify(beat)), LIMITS.phoneHeartbeatMs);
      onState("open");
    };
    ws.onmessage = (event: MessageEvent) => {
      if (socket !== ws) return;
      heard();
      if (typeof event.data !== "string") return;
      const message = readServerMessage(event.data);
      if (message && message.type !== "beat") onMessage(message);
    };
    ws.onclose = (event: CloseEvent) => {
      if (socket !== ws) return;
      socket = null;
      quiet();
      if (closed) return;
      if (event.code === CLOSE_NOT_PAIRED) {
        closed = true;
        onState("unpaired");
        return;
      }
      retry();
    };
  };

  // A phone coming back from sleep may hold a socket that died without a close: try at once,
  // unless the laptop was heard within the silence.
  const wake = () => {
    if (document.visibilityState !== "visible" || closed) return;
    if (socket?.readyState === WebSocket.OPEN && Date.now() - heardAt < LIMITS.phoneSilenceMs) return;
    clearTimeout(timer);
    drop();
    attempt = 0;
    connect();
  };
  document.addEventListener("visibilitychange", wake);
  connect();

  return {
    send(action) {
      if (socket?.readyState !== WebSocket.OPEN) return false;
      const message: PhoneMessage = { type: "action", ...action };
      socket.send(JSON.stringify(message));
      return true;
    },
    close() {
      closed = true;
      clearTimeout(timer);
      document.removeEventListener("visibilitychange", wake);
      drop();
    },
  };
}

/** The laptop's WebSocket, on the address this page came from. */
export function socketUrl(): string {
  return `ws://${location.host}/ws`;
}
