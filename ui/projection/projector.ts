// Which monitor the congregation sees. Pure, so that the rules are tested as a table.
import type { Monitor } from "../host/bridge";

/**
 * The monitor for the audience window, or undefined when the single-window presentation is all
 * there is. A stored name that names a connected monitor other than the main window's own wins;
 * otherwise, as with Automático, the largest monitor the main window is not on (by area; between
 * equals, the first the desktop lists). A stored monitor that the main window has since moved onto
 * is passed over rather than covering the operator's own controls.
 */
export function chooseProjector(monitors: readonly Monitor[], storedMonitor: string | null): Monitor | undefined {
  const others = monitors.filter((monitor) => !monitor.window);
  const named = storedMonitor === null ? undefined : others.find((monitor) => monitor.name === storedMonitor);
  if (named) return named;
  let largest: Monitor | undefined;
  for (const monitor of others) {
    if (!largest || monitor.width * monitor.height > largest.width * largest.height) largest = monitor;
  }
  return largest;
}

/** How the settings row names a monitor: its name and size, "DUMMY1 (1920 × 1080)". */
export function monitorLabel(monitor: Pick<Monitor, "name" | "width" | "height">): string {
  return `${monitor.name} (${monitor.width} × ${monitor.height})`;
}
