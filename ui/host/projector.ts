// The projector as the page asks the host for it: the monitors, the audience window, and what is
// live there. Without a host the document sees one monitor, the one it is on, and never an
// audience window, so the single-window presentation is all there is.
import type { LivePassage, LiveState, LiveVerse, Monitor } from "../../build/protocol/messages";
import { ask, hasHost } from "./channel";

export type { LivePassage, LiveState, LiveVerse, Monitor } from "../../build/protocol/messages";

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

/** A passage's slide as the host relays it, or undefined when it is not one. */
function livePassage(value: unknown): LivePassage | undefined {
  const p = value as Partial<LivePassage> | null;
  if (typeof p !== "object" || p === null || typeof p.key !== "number" || typeof p.foot !== "string" || !Array.isArray(p.verses)) return undefined;
  const verses = (p.verses as unknown[]).filter((verse): verse is LiveVerse => {
    const v = verse as Partial<LiveVerse> | null;
    return typeof v === "object" && v !== null && typeof v.label === "string" && typeof v.text === "string" && typeof v.continues === "boolean" && typeof v.goesOn === "boolean";
  });
  return {
    key: p.key,
    verses: verses.map(({ label, text, continues, goesOn, second, absent }) => ({
      label,
      text,
      continues,
      goesOn,
      ...(second === true ? { second } : {}),
      ...(absent === true ? { absent } : {}),
    })),
    foot: p.foot,
  };
}

/** Reads a live state from the host, or null when it is not one. */
export function liveState(value: unknown): LiveState | null {
  const s = value as Partial<LiveState> | null;
  if (typeof s !== "object" || s === null) return null;
  if (!(s.hymnId === null || typeof s.hymnId === "number")) return null;
  if (typeof s.index !== "number" || typeof s.size !== "number" || typeof s.black !== "boolean") return null;
  const passage = s.passage === undefined ? undefined : livePassage(s.passage);
  return { hymnId: s.hymnId, index: s.index, size: s.size, black: s.black, ...(passage ? { passage } : {}) };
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
