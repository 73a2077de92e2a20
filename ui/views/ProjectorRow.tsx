import type { Monitor } from "../host/bridge";
import { isWindowMonitor, monitorLabel } from "../projection/projector";

export interface ProjectorRowProps {
  monitors: readonly Monitor[];
  /** The stored monitor's name, or null for Automático. */
  projector: string | null;
  setProjector: (name: string | null) => void;
}

const LABEL = "Ecrã de projecção";

/** What the row says when the monitor chosen is the one the window is on. */
export const WINDOW_MONITOR_TEXT = "Este é o ecrã da janela do Orvanel: a projecção fica na janela.";

/**
 * The choice of the projector's monitor: Automático, then each connected monitor by name and size.
 * A stored monitor that is not connected stays listed and chosen, marked as such, so the row never
 * claims Automático while the app would still go back to that monitor once it returns. The window's
 * own monitor chosen is no projector, and the row says so.
 */
export function ProjectorRow({ monitors, projector, setProjector }: ProjectorRowProps) {
  const absent = projector !== null && !monitors.some((monitor) => monitor.name === projector);
  return (
    <div class="settings-row">
      <div>
        <b>{LABEL}</b>
        <small>Onde a congregação vê o hino quando há mais de um ecrã.</small>
        {isWindowMonitor(monitors, projector) && (
          <small class="projector-own" role="status">
            {WINDOW_MONITOR_TEXT}
          </small>
        )}
      </div>
      <select
        class="settings-select"
        aria-label={LABEL}
        value={projector ?? ""}
        onChange={(event) => setProjector(event.currentTarget.value || null)}
      >
        <option value="">Automático</option>
        {monitors.map((monitor) => (
          <option key={monitor.name} value={monitor.name}>
            {monitorLabel(monitor)}
          </option>
        ))}
        {absent && <option value={projector}>{`${projector} (desligado)`}</option>}
      </select>
    </div>
  );
}
