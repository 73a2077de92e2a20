// The projection before anything is projected, which is all the library's start knows of it: the
// machine's first state (projection.ts), and what the window keeps of the host's news until the
// machine runs (useProjection), which comes with the presenting part.
import type { ProjectionEvent, ProjectionState } from "./states";

/** The size the audience draws before any hymn was fitted (the idle screen draws no words). */
export const UNFITTED_SIZE = 38;

export function initialProjection(storedMonitor: string | null): ProjectionState {
  return {
    view: "library",
    audience: undefined,
    monitors: [],
    storedMonitor,
    index: 0,
    black: false,
    fitted: null,
    sizeSteps: 0,
    failed: false,
    lost: null,
    listing: false,
  };
}

/**
 * What an event before the machine runs changes of what the window shows: the monitors, for the
 * Settings page's row, and the stored choice. The machine itself replays every such event.
 */
export function beforeProjecting(state: ProjectionState, event: ProjectionEvent): ProjectionState {
  if (event.type === "monitors-listed" || event.type === "monitors-changed") return { ...state, monitors: event.monitors };
  if (event.type === "stored" || event.type === "chosen") return state.storedMonitor === event.name ? state : { ...state, storedMonitor: event.name };
  return state;
}

/**
 * Whether the machine must run for an event: "Projectar", or the host's list of monitors marking
 * this window's own audience window open (a page loaded anew under an open projection).
 */
export function startsProjecting(event: ProjectionEvent): boolean {
  return event.type === "present" || (event.type === "monitors-listed" && event.monitors.some((monitor) => monitor.audience === true));
}
