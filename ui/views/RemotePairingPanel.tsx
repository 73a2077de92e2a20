import { useEffect, useMemo, useState } from "preact/hooks";
import type { RemotePairing } from "../host/bridge";
import { qrPicture } from "./qr";

export interface RemotePairingPanelProps {
  pairing: RemotePairing;
  onCancel: () => void;
  onAccept: () => void;
}

/** "1:05": minutes and seconds left until `expires`, never below 0:00. */
export function timeLeft(expires: number, now: number): string {
  const seconds = Math.max(0, Math.ceil((expires - now) / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

/** "7 códigos errados; 2 endereços já não podem tentar.": what the pairing refused so far, or "". */
export function refusedTries(pairing: Pick<RemotePairing, "wrongTries" | "refusedAddresses">): string {
  const { wrongTries: wrong, refusedAddresses: refused } = pairing;
  if (wrong === 0) return "";
  const tries = wrong === 1 ? "1 código errado" : `${wrong} códigos errados`;
  const shut = refused === 0 ? "" : refused === 1 ? "; 1 endereço já não pode tentar" : `; ${refused} endereços já não podem tentar`;
  return `${tries}${shut}.`;
}

/**
 * A running pairing: the QR of its link (black on white, with its quiet zone), the six-digit code
 * for a phone that cannot read it, the time left, the wrong codes it refused (a stranger's tries
 * shut out that stranger's address, not the pairing), and, once a Comando phone waits, its check
 * code with the button that lets it in. Shown in the Settings row only: never on the projector.
 */
export function RemotePairingPanel({ pairing, onCancel, onAccept }: RemotePairingPanelProps) {
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, []);
  const picture = useMemo(() => qrPicture(pairing.url), [pairing.url]);
  const role = pairing.role === "comando" ? "Comando" : "Palco";
  return (
    <div class="remote-pairing" aria-label={`Emparelhar: ${role}`} role="group">
      <svg
        class="remote-qr"
        role="img"
        aria-label="Código QR do emparelhamento"
        viewBox={`0 0 ${picture.size} ${picture.size}`}
        shape-rendering="crispEdges"
        xmlns="http://www.w3.org/2000/svg"
      >
        <rect width={picture.size} height={picture.size} fill="#ffffff" />
        <path d={picture.path} fill="#000000" />
      </svg>
      <div class="remote-pairing-text">
        <p>
          Aponte a câmara do {pairing.role === "comando" ? "telemóvel" : "tablet"} ao código, ou abra o endereço acima e escreva o código:
        </p>
        <p class="remote-code" aria-label="Código de emparelhamento">
          {pairing.code}
        </p>
        <p class="remote-time" aria-label="Tempo restante">
          Expira em {timeLeft(pairing.expires, now)}
        </p>
        {pairing.wrongTries > 0 && (
          <p class="remote-refused" role="status">
            {refusedTries(pairing)}
          </p>
        )}
        {pairing.check !== "" && (
          <div class="remote-check" role="alert">
            <p>
              <b class="remote-device-name">{pairing.device || "Um telemóvel"}</b> quer ligar-se como Comando. Confirme que o telemóvel mostra
              o código <b class="remote-check-code">{pairing.check}</b>.
            </p>
            <button type="button" class="remote-accept" onClick={onAccept}>
              Aceitar
            </button>
          </div>
        )}
        <button type="button" class="remote-cancel" onClick={onCancel}>
          Cancelar
        </button>
      </div>
    </div>
  );
}
