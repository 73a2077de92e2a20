// The main window's side of the projector as a pure reducer: what it shows, where the audience
// window is, what is live, and what to ask the host next. The host's answers and news come back
// as events, so every path (a projector unplugged mid-hymn, a reply that comes after the user
// moved on) is a sequence of events that a table can test without a page.
import { SIZE_STEP } from "../fit/fit";
import { LIMITS, type LivePassage, type LiveState, type Monitor } from "../host/bridge";
import type { PassageStageSlide } from "../presentation/slides";
import { initialProjection, UNFITTED_SIZE } from "./idle";
import { chooseProjector } from "./projector";
import type { OpenPurpose, ProjectionEffect, ProjectionEvent, ProjectionState, Transition } from "./states";

export type { OpenPurpose, ProjectionEffect, ProjectionEvent, ProjectionState, ProjectionView, Transition } from "./states";

/** The smallest and largest lyric size the audience is sent, in CSS pixels: the host's bounds. */
export const MIN_LIVE_SIZE: number = LIMITS.liveSizeMin;
export const MAX_LIVE_SIZE: number = LIMITS.liveSizeMax;
export { initialProjection, UNFITTED_SIZE };

/** The size the audience draws a hymn at: the fitted size moved by the operator's steps, bounded. */
export function liveSize(state: Pick<ProjectionState, "fitted" | "sizeSteps">): number {
  if (!state.fitted) return UNFITTED_SIZE;
  return Math.min(MAX_LIVE_SIZE, Math.max(MIN_LIVE_SIZE, state.fitted.size + state.sizeSteps * SIZE_STEP));
}

/**
 * What to send the audience for `hymnId` (the main window's hymn), or null while nothing is to
 * be sent: no audience window, or a hymn not yet measured against the projector, which would
 * otherwise show at one size and then jump to another.
 */
export function liveFor(state: ProjectionState, hymnId: number | undefined): LiveState | null {
  if (!state.audience) return null;
  if (state.view !== "operator" || hymnId === undefined) {
    return { hymnId: null, index: 0, size: liveSize(state), black: state.black };
  }
  if (state.fitted?.hymnId !== hymnId) return null;
  return { hymnId, index: state.index, size: liveSize(state), black: state.black };
}

/** A Bible passage as the operator's page laid it out for the projector: one size for every slide. */
export interface PassageStage {
  /** Another passage, or another layout of it, has another key. */
  readonly key: number;
  readonly size: number;
  readonly slides: readonly PassageStageSlide[];
}

/** The first `max` characters of `text`, counted as the host counts them (code points). */
function clip(text: string, max: number): string {
  const characters = [...text];
  return characters.length <= max ? text : characters.slice(0, max).join("");
}

/** A passage's slide as the audience is sent it: its text, within the host's bounds. */
export function livePassage(key: number, slide: PassageStageSlide): LivePassage {
  return {
    key,
    verses: slide.verses.slice(0, LIMITS.liveVerses).map(({ label, text, continues, goesOn, second, absent }) => ({
      label: clip(label, LIMITS.liveLabelChars),
      text: clip(text, LIMITS.liveVerseChars),
      continues,
      goesOn,
      ...(second ? { second: true } : {}),
      ...(absent ? { absent: true } : {}),
    })),
    foot: clip(slide.foot, LIMITS.liveFootChars),
  };
}

/**
 * What to send the audience while a passage is presented: its live slide as text, or null while
 * nothing is to be sent (no audience window, or a passage not yet laid out for the projector).
 * Between passages (the library) the idle screen, as for hymns.
 */
export function livePassageFor(state: ProjectionState, stage: PassageStage | null): LiveState | null {
  if (!state.audience) return null;
  if (state.view !== "operator") return { hymnId: null, index: 0, size: liveSize(state), black: state.black };
  const slide = stage?.slides[state.index];
  if (!stage || !slide) return null;
  const size = Math.min(MAX_LIVE_SIZE, Math.max(MIN_LIVE_SIZE, stage.size));
  return { hymnId: null, index: state.index, size, black: state.black, passage: livePassage(stage.key, slide) };
}

const none: readonly ProjectionEffect[] = [];

/**
 * The state that `events` lead to from the first state, with the host's work they asked for, in
 * their order: the machine taking over from the window's start, which kept the events that came
 * before anything was projected (useProjection).
 */
export function replayProjection(storedMonitor: string | null, events: readonly ProjectionEvent[]): Transition {
  let state = initialProjection(storedMonitor);
  const effects: ProjectionEffect[] = [];
  for (const event of events) {
    const next = projectionReducer(state, event);
    state = next.state;
    effects.push(...next.effects);
  }
  return { state, effects };
}

function open(state: ProjectionState, monitors: readonly Monitor[], purpose: OpenPurpose): ProjectionEffect[] {
  const monitor = chooseProjector(monitors, state.storedMonitor);
  return monitor ? [{ type: "open-audience", monitor, purpose }] : [];
}

export function projectionReducer(state: ProjectionState, event: ProjectionEvent): Transition {
  switch (event.type) {
    case "present": {
      // A new hymn starts at its first slide, visible, whatever the last one ended on.
      const started = { ...state, index: 0, black: false, lost: null };
      if (!event.host) return { state: { ...started, view: "window" }, effects: none };
      if (state.audience) return { state: { ...started, view: "operator" }, effects: none };
      return { state: { ...started, listing: true }, effects: [{ type: "list-monitors" }] };
    }

    case "end":
      // Black ends with the hymn: the projector shows the idle screen, not a black one.
      return { state: { ...state, view: "library", black: false, lost: null, listing: false }, effects: none };

    case "close":
      return {
        state: { ...state, audience: undefined, black: false, failed: false, lost: null },
        effects: [{ type: "close-audience" }],
      };

    case "monitors-listed": {
      // The host marks the monitor on which this window's own audience window is open: a page
      // loaded anew under an open projection learns from here that the projection is on.
      const own = state.audience ? undefined : event.monitors.find((monitor) => monitor.audience === true);
      const next = { ...state, monitors: event.monitors, audience: state.audience ?? own };
      if (!state.listing) return { state: next, effects: none };
      if (next.audience) return { state: { ...next, listing: false, view: "operator" }, effects: none };
      const effects = open(next, event.monitors, "present");
      if (effects.length === 0) return { state: { ...next, listing: false, view: "window" }, effects: none };
      return { state: next, effects };
    }

    case "monitors-changed": {
      const shown = state.audience;
      const audience = shown && (event.monitors.find((monitor) => monitor.name === shown.name) ?? shown);
      const next = { ...state, monitors: event.monitors, audience };
      const lost = state.lost;
      if (audience || !lost) return { state: next, effects: none };
      if (!lost.gone) {
        const gone = !event.monitors.some((monitor) => monitor.name === lost.monitor);
        return { state: { ...next, lost: gone ? { ...lost, gone } : lost }, effects: none };
      }
      // The operator view comes back only under the presentation that the unplugging started.
      if (lost.into === "resume" && state.view !== "window") return { state: { ...next, lost: null }, effects: none };
      return { state: next, effects: open(next, event.monitors, lost.into) };
    }

    case "audience-opened":
      return { state: event.opened ? opened(state, event.monitor, event.purpose) : notOpened(state, event.purpose), effects: none };

    case "audience-closed": {
      const lostMonitor = state.audience?.name;
      const base = { ...state, audience: undefined, black: false, failed: false };
      if (state.view === "operator") {
        // The single-window presentation goes on at the same slide while the projector is away.
        const lost = lostMonitor ? { monitor: lostMonitor, gone: false, into: "resume" as const } : null;
        return { state: { ...base, view: "window", lost }, effects: none };
      }
      if (state.view === "library" && lostMonitor) {
        return { state: { ...base, lost: { monitor: lostMonitor, gone: false, into: "idle" } }, effects: none };
      }
      return { state: base, effects: none };
    }

    case "audience-failed":
      return { state: { ...state, failed: true }, effects: none };

    case "retry": {
      const target = state.audience ?? chooseProjector(state.monitors, state.storedMonitor);
      const next = { ...state, failed: false };
      return { state: next, effects: target ? [{ type: "open-audience", monitor: target, purpose: "move" }] : none };
    }

    case "chosen": {
      const next = { ...state, storedMonitor: event.name };
      const shown = state.audience;
      if (!shown) return { state: next, effects: none };
      const target = chooseProjector(state.monitors, event.name);
      // The window's own monitor chosen: no projector, so the one open goes.
      if (!target) {
        const view = state.view === "operator" ? "window" : state.view;
        return { state: { ...next, view, audience: undefined, black: false, failed: false, lost: null }, effects: [{ type: "close-audience" }] };
      }
      if (target.name === shown.name) return { state: next, effects: none };
      return { state: next, effects: [{ type: "open-audience", monitor: target, purpose: "move" }] };
    }

    case "stored":
      return { state: state.storedMonitor === event.name ? state : { ...state, storedMonitor: event.name }, effects: none };

    case "index":
      return { state: state.index === event.index ? state : { ...state, index: event.index }, effects: none };

    case "cross":
      // The next hymn of the order is a new hymn: it starts visible.
      return { state: { ...state, index: event.index, black: false }, effects: none };

    case "black":
      return { state: state.black === event.black ? state : { ...state, black: event.black }, effects: none };

    case "fitted": {
      const same = state.fitted?.hymnId === event.hymnId && state.fitted.size === event.size;
      return { state: same ? state : { ...state, fitted: { hymnId: event.hymnId, size: event.size } }, effects: none };
    }

    case "size-step": {
      const steps = state.sizeSteps + event.by;
      // A press at a bound changes nothing, so the next press the other way is felt at once.
      if (liveSize({ fitted: state.fitted, sizeSteps: steps }) === liveSize(state)) return { state, effects: none };
      return { state: { ...state, sizeSteps: steps }, effects: none };
    }
  }
}

/** The audience window is open on `monitor`, asked for `purpose`. */
function opened(state: ProjectionState, monitor: Monitor, purpose: OpenPurpose): ProjectionState {
  const next = { ...state, audience: monitor, failed: false };
  switch (purpose) {
    case "present":
      // "Terminar" before the answer came leaves the projection on, in the library.
      return state.listing ? { ...next, listing: false, view: "operator" } : next;
    case "resume":
      // Only the presentation that the unplugging started hands back to the operator view.
      return state.lost?.into === "resume" && state.view === "window" ? { ...next, lost: null, view: "operator" } : next;
    case "idle":
      return { ...next, lost: null };
    case "move":
      return next;
  }
}

/** The host could not open the audience window for `purpose`. */
function notOpened(state: ProjectionState, purpose: OpenPurpose): ProjectionState {
  if (purpose === "present" && state.listing) return { ...state, listing: false, view: "window" };
  return state;
}
