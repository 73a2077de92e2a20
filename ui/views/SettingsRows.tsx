import type { Monitor } from "../host/bridge";
import { ProjectorRow } from "./ProjectorRow";
import { RemoteRow } from "./RemoteRow";
import { UsageRow } from "./UsageRow";
import type { RemoteSettings } from "./useRemoteSettings";

export interface SettingsRowsProps {
  monitors: readonly Monitor[];
  projector: string | null;
  setProjector: (name: string | null) => void;
  remote: RemoteSettings;
  clock: number;
  /** "Registar utilização": whether presented hymns are counted for the licence report. */
  usageLog: boolean;
  setUsageLog: (on: boolean) => void;
}

/** The Settings page below its two switches: the projector's monitor, the remote with its pairing, and the usage report. */
export function SettingsRows({ monitors, projector, setProjector, remote, clock, usageLog, setUsageLog }: SettingsRowsProps) {
  return (
    <>
      <ProjectorRow monitors={monitors} projector={projector} setProjector={setProjector} />
      <RemoteRow remote={remote} clock={clock} />
      <UsageRow on={usageLog} setOn={setUsageLog} />
    </>
  );
}
