import { useState } from "preact/hooks";
import type { RemoteDevice } from "../host/bridge";
import { seenLabel } from "../state/history";
import { ConfirmDialog } from "./ConfirmDialog";
import { ROLE_LABEL } from "./remoteRoles";

export interface RemoteDevicesProps {
  devices: readonly RemoteDevice[];
  /** The laptop's address now: a device paired on another one holds a cookie that no longer reaches it. */
  address: string;
  clock: number;
  onRevoke: (device: RemoteDevice) => void;
  onRevokeAll: () => void;
}

/**
 * The paired devices, each with its role, its name (untrusted: drawn as text), when it was last
 * seen, and "Revogar". "Revogar todos" asks first: every phone and tablet would have to pair again.
 */
export function RemoteDevices({ devices, address, clock, onRevoke, onRevokeAll }: RemoteDevicesProps) {
  const [asking, setAsking] = useState(false);
  if (devices.length === 0) return <p class="remote-none">Nenhum dispositivo emparelhado.</p>;
  return (
    <div class="remote-devices">
      <ul aria-label="Dispositivos emparelhados">
        {devices.map((device) => (
          <li key={device.id}>
            <span class="remote-role">{ROLE_LABEL[device.role]}</span>
            <div>
              <b class="remote-device-name">{device.name || "Sem nome"}</b>
              <small>{device.lastSeen > 0 ? seenLabel(device.lastSeen, clock) : "Ainda não ligado"}</small>
              {address !== "" && device.address !== "" && device.address !== address && (
                <small class="remote-moved">Emparelhado noutro endereço ({device.address}): emparelhe de novo.</small>
              )}
            </div>
            <button type="button" aria-label={`Revogar ${device.name || "Sem nome"}`} onClick={() => onRevoke(device)}>
              Revogar
            </button>
          </li>
        ))}
      </ul>
      <button type="button" class="remote-revoke-all" onClick={() => setAsking(true)}>
        Revogar todos
      </button>
      {asking && (
        <ConfirmDialog
          title="Revogar todos os dispositivos?"
          detail="Cada telemóvel, tablet e transmissão terá de ser emparelhado de novo."
          stayLabel="Cancelar"
          actLabel="Revogar todos"
          onStay={() => setAsking(false)}
          onAct={() => {
            setAsking(false);
            onRevokeAll();
          }}
        />
      )}
    </div>
  );
}
