import { useEffect, useLayoutEffect, useState } from "preact/hooks";
import type { RemoteDevice, RemoteRole } from "../host/bridge";
import { RemoteDevices } from "./RemoteDevices";
import { RemoteHelp } from "./RemoteHelp";
import { RemotePairingPanel } from "./RemotePairingPanel";
import type { RemoteSettings } from "./useRemoteSettings";

export interface RemoteRowProps {
  remote: RemoteSettings;
  /** The shell's minute clock, for the devices' "Visto há …". */
  clock: number;
}

const LABEL = "Comando remoto";

/** The ports a user may choose: above the system's, as the host accepts them. */
export function parsePort(text: string): number | null {
  const trimmed = text.trim();
  if (!/^\d{4,5}$/.test(trimmed)) return null;
  const port = Number(trimmed);
  return port >= 1024 && port <= 65535 ? port : null;
}

/** The address the phone's browser is given: the pair page of the laptop's address, without the scheme (which the phone adds). */
function typedAddress(url: string): string {
  return `${url.replace(/^http:\/\//, "")}/pair`;
}

/**
 * "Comando remoto": the switch and the port (the host keeps both), the address to type, the help
 * for connecting, pairing a new device and the devices paired. Everything shown is the host's
 * status; a request that fails says so in the row and changes nothing shown.
 */
export function RemoteRow({ remote, clock }: RemoteRowProps) {
  const { status } = remote;
  const [portText, setPortText] = useState(() => String(status?.port ?? 8741));
  const [portError, setPortError] = useState("");
  const [choosing, setChoosing] = useState(false);
  const [error, setError] = useState("");
  // The field follows the host's port (another window may change it) unless it is being edited.
  const hostPort = status?.port;
  useEffect(() => {
    if (hostPort !== undefined) setPortText(String(hostPort));
  }, [hostPort]);
  // Escape takes the choice of device back a level, as "Cancelar" does: listening from the commit
  // that draws the choice, so that an Escape pressed at once is not lost.
  useLayoutEffect(() => {
    if (!choosing) return;
    const listener = (event: KeyboardEvent) => {
      if (event.key !== "Escape" || event.defaultPrevented) return;
      event.preventDefault();
      setChoosing(false);
    };
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  }, [choosing]);
  if (!status) return null;

  const failing = (message: string) => () => setError(message);
  const commitPort = () => {
    const port = parsePort(portText);
    if (port === null) {
      setPortError("A porta é um número de 1024 a 65535.");
      return;
    }
    setPortError("");
    if (port !== status.port) remote.set(status.enabled, port).catch(failing("Não foi possível mudar a porta."));
  };
  const pair = (role: RemoteRole) => {
    setChoosing(false);
    setError("");
    remote.pair(role).catch(failing("Não foi possível começar o emparelhamento."));
  };
  const revoked = (request: Promise<void>) => {
    setError("");
    request.catch(failing("Não foi possível guardar a revogação."));
  };
  const ready = status.enabled && status.listening;

  return (
    <div class="settings-row remote-row">
      <div class="remote-head">
        <div>
          <b>{LABEL}</b>
          <small>Um telemóvel passa os slides; um tablet mostra aos músicos o que vem a seguir. Só na rede local.</small>
        </div>
        <label class="remote-port">
          <span>Porta</span>
          <input
            type="text"
            inputMode="numeric"
            aria-label="Porta do comando remoto"
            aria-invalid={portError ? "true" : undefined}
            value={portText}
            onInput={(event) => setPortText(event.currentTarget.value)}
            onBlur={commitPort}
            onKeyDown={(event) => {
              if (event.key === "Enter") commitPort();
            }}
          />
        </label>
        <button
          type="button"
          class={status.enabled ? "settings-switch on" : "settings-switch"}
          role="switch"
          aria-checked={status.enabled ? "true" : "false"}
          aria-label={LABEL}
          onClick={() => {
            setError("");
            remote.set(!status.enabled, status.port).catch(failing("Não foi possível mudar o comando remoto."));
          }}
        >
          <span />
        </button>
      </div>
      {portError && (
        <p class="remote-error" role="alert">
          {portError}
        </p>
      )}
      {status.enabled && status.error !== "" && (
        <p class="remote-error" role="alert">
          {status.error}
        </p>
      )}
      {error && (
        <p class="remote-error" role="alert">
          {error}
        </p>
      )}
      {ready && (
        <div class="remote-body">
          {status.url !== "" ? (
            <p class="remote-address">
              <small>No navegador do telemóvel ou do tablet, abra</small>
              <span aria-label="Endereço a escrever">{typedAddress(status.url)}</span>
            </p>
          ) : (
            <p class="remote-error">Sem rede: ligue o portátil ao Wi-Fi ou a um cabo de rede.</p>
          )}
          <RemoteHelp port={status.port} />
          {status.pairing ? (
            <RemotePairingPanel
              pairing={status.pairing}
              onCopy={remote.copyLink}
              onCancel={() => void remote.cancelPairing().catch(() => undefined)}
              onAccept={() => void remote.accept().catch(failing("Não foi possível aceitar o telemóvel."))}
            />
          ) : choosing ? (
            <div class="remote-roles" role="group" aria-label="Que dispositivo?">
              <button type="button" onClick={() => pair("comando")}>
                <b>Comando</b>
                <small>Passa os slides, coro, ecrã preto, terminar e escolhe o próximo hino.</small>
              </button>
              <button type="button" onClick={() => pair("palco")}>
                <b>Palco</b>
                <small>Só mostra o slide ao vivo e o que vem a seguir, para os músicos.</small>
              </button>
              <button type="button" onClick={() => pair("transmissao")}>
                <b>Transmissão</b>
                <small>Só a letra, sobre a imagem da câmara, numa fonte de navegador do OBS Studio.</small>
              </button>
              <button type="button" class="remote-cancel" onClick={() => setChoosing(false)}>
                Cancelar
              </button>
            </div>
          ) : (
            <button type="button" class="remote-add" disabled={status.address === ""} onClick={() => setChoosing(true)}>
              Adicionar dispositivo
            </button>
          )}
        </div>
      )}
      {status.devices.length > 0 || ready ? (
        <RemoteDevices
          devices={status.devices}
          address={status.address}
          clock={clock}
          onRevoke={(device: RemoteDevice) => revoked(remote.revoke(device.id))}
          onRevokeAll={() => revoked(remote.revokeAll())}
        />
      ) : null}
    </div>
  );
}
