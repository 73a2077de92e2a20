// Which monitor the congregation sees. Pure, so that the rules are tested as a table.
import type { Monitor } from "../host/bridge";

/**
 * The monitor for the audience window, or undefined when the single-window presentation is all
 * there is. A stored name that names a connected monitor other than the main window's own wins. A
 * stored name of the main window's own monitor is no projector: covering the operator's own
 * controls would leave nothing to steer with, and sending the hymn to another monitor than the one
 * chosen would go against the choice, so the presentation stays in the window (the settings row
 * says so). Otherwise, as with Automático, the largest monitor the main window is not on (by area;
 * between equals, the first the desktop lists).
 */
export function chooseProjector(monitors: readonly Monitor[], storedMonitor: string | null): Monitor | undefined {
  if (isWindowMonitor(monitors, storedMonitor)) return undefined;
  const others = monitors.filter((monitor) => !monitor.window);
  const named = storedMonitor === null ? undefined : others.find((monitor) => monitor.name === storedMonitor);
  if (named) return named;
  let largest: Monitor | undefined;
  for (const monitor of others) {
    if (!largest || monitor.width * monitor.height > largest.width * largest.height) largest = monitor;
  }
  return largest;
}

/** Whether `name` is the monitor the main window is on, by the desktop's list. */
export function isWindowMonitor(monitors: readonly Monitor[], name: string | null): boolean {
  return name !== null && monitors.some((monitor) => monitor.window && monitor.name === name);
}

/** How the settings row names a monitor: its name and size, "DUMMY1 (1920 × 1080)". */
export function monitorLabel(monitor: Pick<Monitor, "name" | "width" | "height">): string {
  return `${monitor.name} (${monitor.width} × ${monitor.height})`;
}
