import { SettingsSwitch } from "./SettingsSwitch";
import { UsageReport } from "./UsageReport";

export interface UsageRowProps {
  /** "Registar utilização": whether presented hymns are counted. */
  on: boolean;
  setOn: (on: boolean) => void;
}

const LABEL = "Relatório de utilização";
const SWITCH = "Registar utilização";

/**
 * "Relatório de utilização": the switch that counts the hymns presented (the shell keeps it with
 * the other switches), and below it the report of a period with its export, a view of its own.
 */
export function UsageRow({ on, setOn }: UsageRowProps) {
  return (
    <div class="settings-row usage-row">
      <div class="usage-head">
        <div>
          <b>{LABEL}</b>
          <small>Os hinos projectados, cada um contado uma vez por dia, para o relatório da licença. O registo fica só neste computador.</small>
        </div>
        <label class="usage-switch">
          <span>{SWITCH}</span>
          <SettingsSwitch label={SWITCH} checked={on} onChange={setOn} />
        </label>
      </div>
      {!on && <p class="usage-note">Desligado: os hinos projectados não são contados.</p>}
      <UsageReport />
    </div>
  );
}
