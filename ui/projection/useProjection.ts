import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import {
  closeAudience as askCloseAudience,
  hasHost,
  listMonitors,
  onHostEvent,
  openAudience,
  sendLive,
  type Monitor,
} from "../host/bridge";
import { loadStored, writeStored } from "../host/storage";
import { chooseProjector, keptProjector, PROJECTOR_KEY } from "./projector";

/**
 * What the main window shows of a projected hymn: nothing (the library), the single-window
 * presentation, or the operator view while the audience window shows the hymn.
 */
export type ProjectionView = "library" | "window" | "operator";

export interface Projection {
  readonly view: ProjectionView;
  /** The monitor the audience window is open on, showing a hymn or idle; undefined when closed. */
  readonly audience: Monitor | undefined;
  /** The connected monitors, for the settings row. */
  readonly monitors: readonly Monitor[];
  /** The kept choice of monitor: a name, or null for Automático. */
  readonly kept: string | null;
  /** The live slide of the projected hymn. */
  readonly index: number;
  readonly black: boolean;
  /** "Projectar": the audience window when there is a projector, else the single-window presentation. */
  readonly present: () => void;
  /** Ends the hymn: back to the library, the audience window (if open) idle. */
  readonly end: () => void;
  /** Closes the audience window between hymns. */
  readonly closeAudience: () => void;
  readonly setIndex: (index: number) => void;
  readonly setBlack: (black: boolean) => void;
  /** Keeps `name` (null for Automático) as the projector, and moves an open audience window there. */
  readonly choose: (name: string | null) => void;
}

function readKept(): string | null {
  return keptProjector(loadStored(PROJECTOR_KEY, null));
}

/**
 * The main window's side of the projector. The slide index lives here rather than in a view, so
 * that it survives the hand-overs between the operator view and the single-window presentation
 * when the projector is unplugged and plugged in again. Every change of what is live is sent to
 * the audience in the same task as the key or click that made it.
 */
export function useProjection(hymnId: number | undefined, size: number): Projection {
  const [view, setView] = useState<ProjectionView>("library");
  const [audience, setAudience] = useState<Monitor | undefined>(undefined);
  const [monitors, setMonitors] = useState<readonly Monitor[]>([]);
  const [kept, setKept] = useState(readKept);
  const [index, setIndex] = useState(0);
  const [black, setBlack] = useState(false);

  // The event handlers and the replies to requests read the latest values through these.
  const latestRef = useRef({ view, audience, monitors });
  useLayoutEffect(() => {
    latestRef.current = { view, audience, monitors };
  });
  /**
   * Set when the audience window went away under the operator view, which became the
   * single-window presentation: the monitor it was on, and whether the host has since listed the
   * monitors without it. Only then was it unplugged (rather than taken over by another window), and
   * only then does a monitor coming back bring the operator view back.
   */
  const resumeOnReturnRef = useRef<{ monitor: string; gone: boolean } | null>(null);

  const showAudience = useCallback((monitor: Monitor | undefined) => {
    latestRef.current.audience = monitor;
    setAudience(monitor);
  }, []);

  /** Opens the audience window on the chosen monitor of `list`; resolves whether it is open. */
  const openOnProjector = useCallback(
    async (list: readonly Monitor[]): Promise<boolean> => {
      const target = chooseProjector(list, readKept());
      if (!target) return false;
      const opened = await openAudience(target.name).catch(() => false);
      if (opened) showAudience(target);
      return opened;
    },
    [showAudience],
  );

  useEffect(() => {
    if (!hasHost()) {
      void listMonitors().then(setMonitors);
      return undefined;
    }
    listMonitors().then((list) => {
      setMonitors(list);
      // This window already has the projector: its page was loaded again (its web process died)
      // while the audience window stayed. The library says the projection is on, and the audience
      // goes to its idle screen rather than keep a slide that nobody can step any more.
      const own = list.find((monitor) => monitor.audience === true);
      if (own && !latestRef.current.audience) showAudience(own);
    }, () => undefined);
    return onHostEvent((event) => {
      if (event.type === "audience-closed") {
        const lost = latestRef.current.audience;
        showAudience(undefined);
        setBlack(false);
        if (latestRef.current.view === "operator") {
          resumeOnReturnRef.current = lost ? { monitor: lost.name, gone: false } : null;
          setView("window");
        }
      } else if (event.type === "monitors") {
        setMonitors(event.monitors);
        const shown = latestRef.current.audience;
        if (shown) showAudience(event.monitors.find((monitor) => monitor.name === shown.name) ?? shown);
        const resume = resumeOnReturnRef.current;
        if (shown || !resume || latestRef.current.view !== "window") return;
        if (!resume.gone) {
          resume.gone = !event.monitors.some((monitor) => monitor.name === resume.monitor);
          return;
        }
        void openOnProjector(event.monitors).then((opened) => {
          if (opened && resumeOnReturnRef.current === resume && latestRef.current.view === "window") {
            resumeOnReturnRef.current = null;
            setView("operator");
          }
        });
      }
    });
  }, [openOnProjector, showAudience]);

  const liveHymn = view === "operator" ? (hymnId ?? null) : null;
  useLayoutEffect(() => {
    if (audience) sendLive({ hymnId: liveHymn, index, size, black });
  }, [audience, liveHymn, index, size, black]);

  const present = useCallback(() => {
    setIndex(0);
    resumeOnReturnRef.current = null;
    if (!hasHost()) {
      setView("window");
      return;
    }
    if (latestRef.current.audience) {
      setView("operator");
      return;
    }
    void listMonitors()
      .catch(() => [])
      .then(async (list) => {
        setMonitors(list);
        const opened = await openOnProjector(list);
        setView(opened ? "operator" : "window");
      });
  }, [openOnProjector]);

  const end = useCallback(() => {
    resumeOnReturnRef.current = null;
    setView("library");
  }, []);

  const closeAudience = useCallback(() => {
    showAudience(undefined);
    setBlack(false);
    askCloseAudience().catch(() => undefined);
  }, [showAudience]);

  const choose = useCallback(
    (name: string | null) => {
      writeStored(PROJECTOR_KEY, name);
      setKept(name);
      const shown = latestRef.current.audience;
      if (!shown) return;
      const target = chooseProjector(latestRef.current.monitors, name);
      if (target && target.name !== shown.name) {
        void openAudience(target.name)
          .catch(() => false)
          .then((opened) => {
            if (opened) showAudience(target);
          });
      }
    },
    [showAudience],
  );

  return { view, audience, monitors, kept, index, black, present, end, closeAudience, setIndex, setBlack, choose };
}
