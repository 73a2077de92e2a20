import type { Monitor } from "../host/bridge";
import { monitorLabel } from "../projection/projector";

export interface ProjectorRowProps {
  monitors: readonly Monitor[];
  /** The stored monitor's name, or null for Automático. */
  projector: string | null;
  setProjector: (name: string | null) => void;
}

const LABEL = "Ecrã de projecção";

/**
 * The choice of the projector's monitor: Automático, then each connected monitor by name and size.
 * A stored monitor that is not connected stays listed and chosen, marked as such, so the row never
 * claims Automático while the app would still go back to that monitor once it returns.
 */
export function ProjectorRow({ monitors, projector, setProjector }: ProjectorRowProps) {
  const absent = projector !== null && !monitors.some((monitor) => monitor.name === projector);
  return (
    <div class="settings-row">
      <div>
        <b>{LABEL}</b>
        <small>Onde a congregação vê o hino quando há mais de um ecrã.</small>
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
