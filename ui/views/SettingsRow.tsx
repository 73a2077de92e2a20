import { SettingsSwitch } from "./SettingsSwitch";

export interface SettingsRowProps {
  label: string;
  description: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

/** A label and its description beside a switch; the switch is named by the label. */
export function SettingsRow({ label, description, checked, onChange }: SettingsRowProps) {
  return (
    <div class="settings-row">
      <div>
        <b>{label}</b>
        <small>{description}</small>
      </div>
      <SettingsSwitch label={label} checked={checked} onChange={onChange} />
    </div>
  );
}
