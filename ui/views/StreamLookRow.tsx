import { useState } from "preact/hooks";
import { LIMITS, type StreamLook } from "../host/bridge";
import { SettingsSwitch } from "./SettingsSwitch";
import type { RemoteSettings } from "./useRemoteSettings";

export interface StreamLookRowProps {
  remote: RemoteSettings;
}

const LABEL = "Aparência da transmissão";
const BAND_STEP = 5;

const PLACES: readonly { readonly place: StreamLook["place"]; readonly label: string }[] = [
  { place: "foot", label: "Em baixo" },
  { place: "top", label: "Em cima" },
];

/**
 * "Aparência da transmissão": how a Transmissão device (a browser source of OBS Studio's) draws
 * the words over the camera: the band at the foot of the frame or at its top, its height, a dark
 * band behind the words or none, and a small mark while the laptop is out of reach. The host keeps
 * it, as it keeps the remote's switch, and the stream pages follow each change at once; a small
 * picture shows the band on a frame.
 */
export function StreamLookRow({ remote }: StreamLookRowProps) {
  const [error, setError] = useState("");
  const { status } = remote;
  if (!status) return null;
  const look = status.stream;
  const change = (next: Partial<StreamLook>) => {
    setError("");
    remote.setLook({ ...look, ...next }).catch(() => setError("Não foi possível guardar a aparência da transmissão."));
  };

  return (
    <div class="settings-row stream-row">
      <div class="stream-head">
        <div>
          <b>{LABEL}</b>
          <small>Como a letra aparece sobre a imagem da câmara, num dispositivo «Transmissão» do comando remoto.</small>
        </div>
        <div class={`stream-preview ${look.place}`} aria-hidden="true">
          <div class={look.backdrop ? "stream-preview-band backdrop" : "stream-preview-band"} style={{ height: `${look.band}%` }}>
            <span />
            <span />
          </div>
        </div>
      </div>
      <div class="stream-controls">
        <div class="stream-places" role="radiogroup" aria-label="Posição da letra">
          {PLACES.map(({ place, label }) => (
            <button
              key={place}
              type="button"
              role="radio"
              aria-checked={look.place === place ? "true" : "false"}
              class={look.place === place ? "on" : undefined}
              onClick={() => look.place !== place && change({ place })}
            >
              {label}
            </button>
          ))}
        </div>
        <label class="stream-band">
          <span>Altura da faixa</span>
          <input
            type="range"
            min={LIMITS.streamBandMin}
            max={LIMITS.streamBandMax}
            step={BAND_STEP}
            value={look.band}
            aria-valuetext={`${look.band} % da imagem`}
            onInput={(event) => {
              const band = Number(event.currentTarget.value);
              if (band !== look.band) change({ band });
            }}
          />
          <output>{look.band} %</output>
        </label>
        <label class="stream-switch">
          <span>Faixa escura por trás da letra</span>
          <SettingsSwitch label="Faixa escura por trás da letra" checked={look.backdrop} onChange={(backdrop) => change({ backdrop })} />
        </label>
        <label class="stream-switch">
          <span>Marca num canto sem ligação ao portátil</span>
          <SettingsSwitch label="Marca num canto sem ligação ao portátil" checked={look.mark} onChange={(mark) => change({ mark })} />
        </label>
      </div>
      {error && (
        <p class="remote-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
