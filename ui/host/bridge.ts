// The one place the document talks to the native host about the projector: requests through the
// host's script message handler ("orvanel"), whose reply comes back as a promise, and the host's
// own news as `orvanel-host` events on the window. Where no handler is installed (an ordinary
// browser, the browser tests) the document sees one monitor, the one it is on, and never an
// audience window, so the single-window presentation is all there is.

/** A connected monitor in the desktop's logical pixels. */
export interface Monitor {
  /** The model as the desktop reports it; what the kept choice names. */
  readonly name: string;
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
  readonly scale: number;
  readonly primary: boolean;
  /** Whether the asking page's own window is on this monitor. */
  readonly window: boolean;
  /**
   * Whether the asking page's window has its audience window open on this monitor: a page loaded
   * anew while the projector is on (after its web process died) learns it from here.
   */
  readonly audience?: boolean;
}

/** What the audience sees: a slide of a hymn, or the idle screen when `hymnId` is null. */
export interface LiveState {
  readonly hymnId: number | null;
  readonly index: number;
  readonly size: number;
  readonly black: boolean;
}

/** The host's news, as the `detail` of an `orvanel-host` event. */
export type HostEvent =
  | { readonly type: "monitors"; readonly monitors: readonly Monitor[] }
  | { readonly type: "audience-closed" }
  /** The audience page died three times within a minute: the host shows its own idle screen. */
  | { readonly type: "audience-failed" }
  | { readonly type: "live"; readonly state: LiveState };

type Request =
  | { type: "monitors" }
  | { type: "open-audience"; monitor: string }
  | { type: "close-audience" }
  | { type: "live"; state: LiveState }
  | { type: "audience-ready" };

interface MessageHandler {
  postMessage(message: Request): Promise<unknown>;
}

const HOST_EVENT = "orvanel-host";

function handler(): MessageHandler | undefined {
  const webkit = (globalThis as { webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> } }).webkit;
  return webkit?.messageHandlers?.orvanel;
}

/** Whether a host answers: only then can there be an audience window. */
export function hasHost(): boolean {
  return handler() !== undefined;
}

function ask(message: Request): Promise<unknown> {
  const host = handler();
  if (!host) return Promise.reject(new Error("no host"));
  try {
    return Promise.resolve(host.postMessage(message));
  } catch (error) {
    return Promise.reject(error instanceof Error ? error : new Error(String(error)));
  }
}

/** The monitor this document is shown on, as far as a page alone can tell. */
function onlyMonitor(): Monitor {
  return {
    name: "Ecrã 1",
    x: 0,
    y: 0,
    width: window.screen.width,
    height: window.screen.height,
    scale: window.devicePixelRatio,
    primary: true,
    window: true,
  };
}

function isMonitor(value: unknown): value is Monitor {
  const m = value as Partial<Monitor> | null;
  return (
    typeof m === "object" &&
    m !== null &&
    typeof m.name === "string" &&
    [m.x, m.y, m.width, m.height, m.scale].every((n) => typeof n === "number" && Number.isFinite(n)) &&
    typeof m.window === "boolean"
  );
}

/** Keeps the well-formed monitors of a host's list; anything else gives none. */
export function monitorList(value: unknown): Monitor[] {
  return Array.isArray(value) ? value.filter(isMonitor) : [];
}

/** Reads a live state from the host, or null when it is not one. */
export function liveState(value: unknown): LiveState | null {
  const s = value as Partial<LiveState> | null;
  if (typeof s !== "object" || s === null) return null;
  if (!(s.hymnId === null || typeof s.hymnId === "number")) return null;
  if (typeof s.index !== "number" || typeof s.size !== "number" || typeof s.black !== "boolean") return null;
  return { hymnId: s.hymnId, index: s.index, size: s.size, black: s.black };
}

/** The connected monitors; without a host, the one this page is on. */
export async function listMonitors(): Promise<Monitor[]> {
  if (!hasHost()) return [onlyMonitor()];
  const reply = (await ask({ type: "monitors" })) as { monitors?: unknown } | null;
  return monitorList(reply?.monitors);
}

/** Opens the audience window on the monitor named `name` (or moves it there); false if it could not. */
export async function openAudience(name: string): Promise<boolean> {
  if (!hasHost()) return false;
  const reply = (await ask({ type: "open-audience", monitor: name })) as { opened?: unknown } | null;
  return reply?.opened === true;
}

/** Closes the audience window; a host that cannot be reached has none open. */
export async function closeAudience(): Promise<void> {
  if (!hasHost()) return;
  await ask({ type: "close-audience" });
}

/** Tells the audience what to show. Nothing waits on it, and a failure leaves nothing to undo. */
export function sendLive(state: LiveState): void {
  if (!hasHost()) return;
  ask({ type: "live", state }).catch(() => undefined);
}

/** From the audience page: the state to show now, null while nothing has been sent yet. */
export async function audienceReady(): Promise<LiveState | null> {
  if (!hasHost()) return null;
  const reply = (await ask({ type: "audience-ready" })) as { state?: unknown } | null;
  return liveState(reply?.state);
}

/** Calls `listener` with each piece of the host's news until the returned function is called. */
export function onHostEvent(listener: (event: HostEvent) => void): () => void {
  const relay = (event: Event) => {
    const detail = (event as CustomEvent<unknown>).detail as { type?: unknown; monitors?: unknown; state?: unknown } | null;
    switch (detail?.type) {
      case "monitors":
        listener({ type: "monitors", monitors: monitorList(detail.monitors) });
        break;
      case "audience-closed":
        listener({ type: "audience-closed" });
        break;
      case "audience-failed":
        listener({ type: "audience-failed" });
        break;
      case "live": {
        const state = liveState(detail.state);
        if (state) listener({ type: "live", state });
        break;
      }
    }
  };
  window.addEventListener(HOST_EVENT, relay);
  return () => window.removeEventListener(HOST_EVENT, relay);
}
