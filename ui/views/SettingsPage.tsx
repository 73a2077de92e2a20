import { ArrowLeft } from "../icons";
import { ranMark } from "../partMarks";
import { SettingsRow } from "./SettingsRow";
import { SettingsRows, type SettingsRowsProps } from "./SettingsRows";

performance.mark(ranMark("settings"));

export interface SettingsPageProps extends SettingsRowsProps {
  onBack: () => void;
  searchReference: boolean;
  setSearchReference: (on: boolean) => void;
  searchLyrics: boolean;
  setSearchLyrics: (on: boolean) => void;
}

/**
 * The two search switches, the projector's monitor, the remote and the usage report; a press only
 * asks the shell (or, for the remote and the report, the host), which draws the page again. The
 * page is a part of its own, which the shell has in hand before it shows it (ui/parts.ts), since
 * the library never needs it.
 */
export function SettingsPage({ onBack, searchReference, setSearchReference, searchLyrics, setSearchLyrics, ...below }: SettingsPageProps) {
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
        <SettingsRows {...below} />
      </div>
    </article>
  );
}
