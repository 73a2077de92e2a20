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
      <button
        type="button"
        class={checked ? "settings-switch on" : "settings-switch"}
        role="switch"
        aria-checked={checked ? "true" : "false"}
        aria-label={label}
        onClick={() => onChange(!checked)}
      >
        <span />
      </button>
    </div>
  );
}
