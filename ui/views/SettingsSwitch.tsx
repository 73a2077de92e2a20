export interface SettingsSwitchProps {
  /** The switch's accessible name. */
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
}

/** The settings' switch: a track and its knob, which asks for the opposite of `checked` when pressed. */
export function SettingsSwitch({ label, checked, onChange }: SettingsSwitchProps) {
  return (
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
  );
}
