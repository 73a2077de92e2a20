import type { Monitor } from "../host/bridge";
import { ArrowLeft } from "../icons/later";
import { ranMark } from "../partMarks";
import { PassageSizeRow } from "./PassageSizeRow";
import { ProjectorRow } from "./ProjectorRow";
import { RemoteRow } from "./RemoteRow";
import { SettingsRow } from "./SettingsRow";
import { StreamLookRow } from "./StreamLookRow";
import { UsageRow } from "./UsageRow";
import type { RemoteSettings } from "./useRemoteSettings";

performance.mark(ranMark("settings"));

export interface SettingsPageProps {
  onBack: () => void;
  searchReference: boolean;
  setSearchReference: (on: boolean) => void;
  searchLyrics: boolean;
  setSearchLyrics: (on: boolean) => void;
  monitors: readonly Monitor[];
  projector: string | null;
  setProjector: (name: string | null) => void;
  remote: RemoteSettings;
  clock: number;
  /** "Registar utilização": whether presented hymns are counted for the licence report. */
  usageLog: boolean;
  setUsageLog: (on: boolean) => void;
  /** The smallest size a Bible passage is projected at. */
  passageMinimum: number;
  setPassageMinimum: (minimum: number) => void;
}

/**
 * The two search switches, the projector's monitor, a passage's smallest size, the remote, the
 * stream's look and the usage report; a press only asks the shell (or, for the remote, the stream
 * and the report, the host), which draws the page again. The page is a part of its own, which the
 * shell has in hand before it shows it (ui/parts.ts), since the library never needs it.
 */
export function SettingsPage({
  onBack,
  searchReference,
  setSearchReference,
  searchLyrics,
  setSearchLyrics,
  monitors,
  projector,
  setProjector,
  remote,
  clock,
  usageLog,
  setUsageLog,
  passageMinimum,
  setPassageMinimum,
}: SettingsPageProps) {
  return (
    <article class="settings-page">
      <header class="settings-header">
        <div>
          <h1>Definições</h1>
          <p>Gestão da sua experiência de leitura do Orvanel.</p>
        </div>
        <button type="button" class="settings-back" aria-label="Back to hymns" onClick={onBack}>
          <ArrowLeft />
        </button>
      </header>
      <div class="settings-list">
        <SettingsRow
          label="Pesquisar por referência"
          description="Inclui a referência do hino nos resultados da pesquisa."
          checked={searchReference}
          onChange={setSearchReference}
        />
        <SettingsRow
          label="Pesquisar em versos e coro"
          description="Inclui o texto dos versos e do coro nos resultados da pesquisa."
          checked={searchLyrics}
          onChange={setSearchLyrics}
        />
        <ProjectorRow monitors={monitors} projector={projector} setProjector={setProjector} />
        <PassageSizeRow minimum={passageMinimum} setMinimum={setPassageMinimum} />
        <RemoteRow remote={remote} clock={clock} />
        <StreamLookRow remote={remote} />
        <UsageRow on={usageLog} setOn={setUsageLog} />
      </div>
    </article>
  );
}
