import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import {
  closeAudience as askCloseAudience,
  hasHost,
  listMonitors,
  onHostEvent,
  openAudience,
  sendLive,
  type Monitor,
} from "../host/bridge";
import { presentPart, withPart } from "../parts";
import { beforeProjecting, initialProjection, startsProjecting, UNFITTED_SIZE } from "./idle";
import type * as Presenting from "./presenting";
import type { PassageStage } from "./projection";
import type { ProjectionEffect, ProjectionEvent, ProjectionState, ProjectionView } from "./states";

export type { PassageStage } from "./projection";
export type { ProjectionView } from "./states";

export interface Projection {
  readonly view: ProjectionView;
  /** The monitor the audience window is open on, showing a hymn or idle; undefined when closed. */
  readonly audience: Monitor | undefined;
  /** The connected monitors, for the settings row. */
  readonly monitors: readonly Monitor[];
  /** The stored choice of monitor: a name, or null for Automático. */
  readonly storedMonitor: string | null;
  /** The live slide of the projected hymn. */
  readonly index: number;
  readonly black: boolean;
  /** The lyric size the audience draws the hymn at, in CSS pixels. */
  readonly size: number;
  /** The host gave up on the audience page: the operator is offered to try again. */
  readonly failed: boolean;
  /** "Projectar": the audience window when there is a projector, else the single-window presentation. */
  readonly present: () => void;
  /** Ends the hymn: back to the library, the audience window (if open) idle. */
  readonly end: () => void;
  /** Closes the audience window between hymns. */
  readonly closeAudience: () => void;
  readonly setIndex: (index: number) => void;
  /** Makes the neighbouring hymn of the order live at `index` (the caller selects the hymn). */
  readonly cross: (index: number) => void;
  readonly setBlack: (black: boolean) => void;
  /** One press of − (−1) or + (1) on the projector's size. */
  readonly stepSize: (by: 1 | -1) => void;
  /** The largest size at which `hymnId` fits the projector, as measured. */
  readonly fitted: (hymnId: number, size: number) => void;
  /** Stores `name` (null for Automático) as the projector, and moves an open audience window there. */
  readonly choose: (name: string | null) => void;
  /** Asks the host for a fresh audience page after it failed. */
  readonly retry: () => void;
}

/**
 * The main window's side of the projector: a thin adapter from the bridge to the projection's
 * reducer. It feeds the reducer the user's actions and the host's replies and news, does the
 * host's work the reducer asks for, and sends the audience what is live in the same task as the
 * key or click that changed it.
 *
 * The reducer comes with the presenting part (ui/parts.ts), and runs from the first "Projectar",
 * or from the host's word that this window's projection is on. Until then the window keeps the
 * events that came, and shows what they say of the monitors and the stored choice; the reducer
 * then replays them from its first state, so that it takes over exactly where it would have been.
 *
 * `storedMonitor` is the stored choice of monitor (shared by the windows through the store), and
 * `storeMonitor` stores a new one. While a Bible passage is presented, `passage` is its layout for
 * the projector (null until it is laid out), and the audience is sent its slides rather than the hymn's.
 */
export function useProjection(
  hymnId: number | undefined,
  storedMonitor: string | null,
  storeMonitor: (name: string | null) => void,
  passage?: PassageStage | null,
): Projection {
  const [first] = useState(() => initialProjection(storedMonitor));
  const [state, setState] = useState(first);
  // The reducer runs here, outside a state updater, so that each event's effects run once.
  const stateRef = useRef(state);
  // The events before the reducer runs; undefined from then on.
  const earlyRef = useRef<ProjectionEvent[] | undefined>([]);
  const [running, setRunning] = useState(false);

  const dispatch = useMemo(() => {
    const commit = (next: ProjectionState, effects: readonly ProjectionEffect[]) => {
      stateRef.current = next;
      setState(next);
      for (const effect of effects) perform(effect, run);
    };
    const takeOver = ({ replayProjection }: typeof Presenting) => {
      const early = earlyRef.current;
      if (!early) return;
      earlyRef.current = undefined;
      setRunning(true);
      const { state: next, effects } = replayProjection(first.storedMonitor, early);
      commit(next, effects);
    };
    const run = (event: ProjectionEvent) => {
      const early = earlyRef.current;
      if (early) {
        early.push(event);
        commit(beforeProjecting(stateRef.current, event), []);
        if (startsProjecting(event)) withPart(presentPart, takeOver);
        return;
      }
      const { state: next, effects } = presentPart.module!.projectionReducer(stateRef.current, event);
      commit(next, effects);
    };
    return run;
  }, [first]);

  useEffect(() => {
    perform({ type: "list-monitors" }, dispatch);
    if (!hasHost()) return undefined;
    return onHostEvent((event) => {
      if (event.type === "audience-closed") dispatch({ type: "audience-closed" });
      else if (event.type === "audience-failed") dispatch({ type: "audience-failed" });
      else if (event.type === "monitors") dispatch({ type: "monitors-changed", monitors: event.monitors });
    });
  }, [dispatch]);

  // Another window's choice, read from the store, or this window's own coming back.
  useEffect(() => dispatch({ type: "stored", name: storedMonitor }), [dispatch, storedMonitor]);

  const machine = running ? presentPart.module : undefined;
  const live = !machine ? null : passage === undefined ? machine.liveFor(state, hymnId) : machine.livePassageFor(state, passage);
  useLayoutEffect(() => {
    if (live) sendLive(live);
    // The audience object changes when the window moves: the new page is sent what is live.
  }, [state.audience, live?.hymnId, live?.index, live?.size, live?.black, live?.passage?.key]); // eslint-disable-line react-hooks/exhaustive-deps

  const actions = useMemo(
    () => ({
      // The presenting views and the reducer come with the first hymn presented (ui/parts.ts).
      present: () => withPart(presentPart, () => dispatch({ type: "present", host: hasHost() })),
      end: () => dispatch({ type: "end" }),
      closeAudience: () => dispatch({ type: "close" }),
      setIndex: (index: number) => dispatch({ type: "index", index }),
      cross: (index: number) => dispatch({ type: "cross", index }),
      setBlack: (black: boolean) => dispatch({ type: "black", black }),
      stepSize: (by: 1 | -1) => dispatch({ type: "size-step", by }),
      fitted: (id: number, size: number) => dispatch({ type: "fitted", hymnId: id, size }),
      retry: () => dispatch({ type: "retry" }),
    }),
    [dispatch],
  );

  const choose = useCallback(
    (name: string | null) => {
      storeMonitor(name);
      dispatch({ type: "chosen", name });
    },
    [dispatch, storeMonitor],
  );

  return {
    view: state.view,
    audience: state.audience,
    monitors: state.monitors,
    storedMonitor: state.storedMonitor,
    index: state.index,
    black: state.black,
    size: machine ? machine.liveSize(state) : UNFITTED_SIZE,
    failed: state.failed,
    choose,
    ...actions,
  };
}

/** Does the host's work for one effect, and reports the answer as the event the reducer expects. */
function perform(effect: ProjectionEffect, dispatch: (event: ProjectionEvent) => void): void {
  switch (effect.type) {
    case "list-monitors":
      void listMonitors()
        .catch((): Monitor[] => [])
        .then((monitors) => dispatch({ type: "monitors-listed", monitors }));
      break;
    case "open-audience": {
      const { monitor, purpose } = effect;
      void openAudience(monitor.name)
        .catch(() => false)
        .then((opened) => dispatch({ type: "audience-opened", monitor, purpose, opened }));
      break;
    }
    case "close-audience":
      askCloseAudience().catch(() => undefined);
      break;
  }
}
