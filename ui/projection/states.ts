// The projection's states, events and the host's work they ask for: the machine's words
// (projection.ts), which the library's start speaks too before the machine runs (idle.ts).
import type { Monitor } from "../host/bridge";

/**
 * What the main window shows of a projected hymn: nothing (the library), the single-window
 * presentation, or the operator view while the audience window shows the hymn.
 */
export type ProjectionView = "library" | "window" | "operator";

/** Why the audience window is being opened (or moved), which decides what its answer does. */
export type OpenPurpose =
  /** "Projectar": the operator view if it opens, else the single-window presentation. */
  | "present"
  /** The projector is back under the single-window presentation that its unplugging started. */
  | "resume"
  /** The projector is back while the library said the projection was on: the idle screen again. */
  | "idle"
  /** The choice of monitor changed, or the operator tries again after the audience failed. */
  | "move";

/** The host's work that a transition asks for; the adapter does it and reports back. */
export type ProjectionEffect =
  | { readonly type: "list-monitors" }
  | { readonly type: "open-audience"; readonly monitor: Monitor; readonly purpose: OpenPurpose }
  | { readonly type: "close-audience" };

export interface ProjectionState {
  readonly view: ProjectionView;
  /** The monitor the audience window is open on, showing a hymn or idle; undefined when closed. */
  readonly audience: Monitor | undefined;
  /** The connected monitors, as last listed by the host. */
  readonly monitors: readonly Monitor[];
  /** The stored choice of monitor: a name, or null for Automático. */
  readonly storedMonitor: string | null;
  /** The live slide of the projected hymn. */
  readonly index: number;
  readonly black: boolean;
  /** The largest size at which the projected hymn fits the projector, once measured. */
  readonly fitted: { readonly hymnId: number; readonly size: number } | null;
  /** The operator's − and + presses: they carry over from hymn to hymn until changed. */
  readonly sizeSteps: number;
  /** The host gave up on the audience page after it died again and again. */
  readonly failed: boolean;
  /**
   * Set when the audience window went away under the operator view or the library's "Projecção
   * ligada": the monitor it was on, whether the host has since listed the monitors without it (only
   * then was it unplugged, rather than taken over by another window), and what comes back when a
   * monitor returns.
   */
  readonly lost: { readonly monitor: string; readonly gone: boolean; readonly into: "resume" | "idle" } | null;
  /** "Projectar" waits for the host's list of monitors. */
  readonly listing: boolean;
}

export type ProjectionEvent =
  /** "Projectar"; `host` says whether there is a host that can open an audience window at all. */
  | { readonly type: "present"; readonly host: boolean }
  /** Escape or "Terminar": back to the library, the audience (if open) idle. */
  | { readonly type: "end" }
  /** The library's close button: the audience window goes. */
  | { readonly type: "close" }
  /** The host's reply to a request for the monitors. */
  | { readonly type: "monitors-listed"; readonly monitors: readonly Monitor[] }
  /** The host's news that the monitors changed. */
  | { readonly type: "monitors-changed"; readonly monitors: readonly Monitor[] }
  /** The host's reply to `open-audience`. */
  | { readonly type: "audience-opened"; readonly monitor: Monitor; readonly purpose: OpenPurpose; readonly opened: boolean }
  /** The host closed the audience window: its monitor went, or another window took it over. */
  | { readonly type: "audience-closed" }
  /** The host gave up reloading the audience page and draws the idle screen itself. */
  | { readonly type: "audience-failed" }
  /** "Tentar de novo": a fresh audience page on the same monitor. */
  | { readonly type: "retry" }
  /** A monitor chosen in the settings row of this window (null for Automático). */
  | { readonly type: "chosen"; readonly name: string | null }
  /** The stored choice as read from the store, which another window may have changed. */
  | { readonly type: "stored"; readonly name: string | null }
  | { readonly type: "index"; readonly index: number }
  /** Steps into a neighbouring hymn of the service order, at `index`. */
  | { readonly type: "cross"; readonly index: number }
  | { readonly type: "black"; readonly black: boolean }
  /** The projected hymn measured against the projector. */
  | { readonly type: "fitted"; readonly hymnId: number; readonly size: number }
  | { readonly type: "size-step"; readonly by: 1 | -1 };

export interface Transition {
  readonly state: ProjectionState;
  readonly effects: readonly ProjectionEffect[];
}
