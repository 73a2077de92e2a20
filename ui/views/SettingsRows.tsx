import type { Monitor } from "../host/bridge";
import { ranMark } from "../partMarks";
import { ProjectorRow } from "./ProjectorRow";
import { RemoteRow } from "./RemoteRow";
import type { RemoteSettings } from "./useRemoteSettings";

performance.mark(ranMark("settings"));

export interface SettingsRowsProps {
  monitors: readonly Monitor[];
  projector: string | null;
  setProjector: (name: string | null) => void;
  remote: RemoteSettings;
  clock: number;
}

/**
 * The Settings page below its two switches: the projector's monitor and the remote with its
 * pairing. Loaded with the page's first showing (ui/parts.ts), since the library never needs them.
 */
export function SettingsRows({ monitors, projector, setProjector, remote, clock }: SettingsRowsProps) {
  return (
    <>
      <ProjectorRow monitors={monitors} projector={projector} setProjector={setProjector} />
      <RemoteRow remote={remote} clock={clock} />
    </>
  );
}
