import { ArrowLeft } from "../icons";
import { SettingsRow } from "./SettingsRow";

export interface SettingsPageProps {
  onBack: () => void;
  searchReference: boolean;
  setSearchReference: (on: boolean) => void;
  searchLyrics: boolean;
  setSearchLyrics: (on: boolean) => void;
}

/** The two search switches; a press only asks the shell, which draws the page again. */
export function SettingsPage({ onBack, searchReference, setSearchReference, searchLyrics, setSearchLyrics }: SettingsPageProps) {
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
      </div>
    </article>
  );
}
