import { useEffect, useMemo, useState } from "preact/hooks";
import type { RemotePairing } from "../host/bridge";
import { qrPicture } from "./qr";
import { ROLE_LABEL } from "./remoteRoles";

export interface RemotePairingPanelProps {
  pairing: RemotePairing;
  /** Has the host put the pairing's link on the desktop's clipboard: false when the pairing ended meanwhile. */
  onCopy: () => Promise<boolean>;
  onCancel: () => void;
  onAccept: () => void;
}

/** What "Copiar ligação" came to. */
type Copy = "" | "copied" | "ended" | "failed";

const COPY_TEXT: Readonly<Record<Exclude<Copy, "">, string>> = {
  copied: "Ligação copiada: cole-a no URL da fonte do OBS Studio.",
  ended: "Este emparelhamento já terminou: carregue em «Adicionar dispositivo» outra vez.",
  failed: "Não foi possível copiar a ligação.",
};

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
 * code with the button that lets it in. A stream's browser source has no camera and nobody to type
 * on it: its pairing shows the link itself, which "Copiar ligação" puts on the clipboard, in place
 * of the code. Shown in the Settings row only: never on the projector.
 */
export function RemotePairingPanel({ pairing, onCopy, onCancel, onAccept }: RemotePairingPanelProps) {
  const [now, setNow] = useState(Date.now);
  const [copy, setCopy] = useState<Copy>("");
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, []);
  // A new pairing has a link of its own, not yet copied.
  useEffect(() => setCopy(""), [pairing.url]);
  const picture = useMemo(() => qrPicture(pairing.url), [pairing.url]);
  const role = ROLE_LABEL[pairing.role];
  const copyLink = () => {
    onCopy().then(
      (copied) => setCopy(copied ? "copied" : "ended"),
      () => setCopy("failed"),
    );
  };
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
        {pairing.role === "transmissao" ? (
          <>
            <p>No OBS Studio, acrescente uma fonte de navegador e cole no seu URL esta ligação, que serve uma só vez:</p>
            <p class="remote-link" aria-label="Ligação de emparelhamento">
              {pairing.url}
            </p>
            <button type="button" class="remote-copy" onClick={copyLink}>
              Copiar ligação
            </button>
            {copy !== "" && (
              <p class={copy === "copied" ? "remote-copied" : "remote-refused"} role="status">
                {COPY_TEXT[copy]}
              </p>
            )}
          </>
        ) : (
          <>
            <p>
              Aponte a câmara do {pairing.role === "comando" ? "telemóvel" : "tablet"} ao código, ou abra o endereço acima e escreva o código:
            </p>
            <p class="remote-code" aria-label="Código de emparelhamento">
              {pairing.code}
            </p>
          </>
        )}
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
