/** The port the package's firewalld service and ufw profile open. */
export const DEFAULT_REMOTE_PORT = 8741;
/** The package's firewalld service and ufw application profile, for the default port. */
export const FIREWALLD_SERVICE = "orvanel";
export const UFW_APPLICATION = "Orvanel";

/**
 * "Não consegue ligar?": what keeps a phone from reaching the laptop, most likely first, with the
 * firewall commands for the port in use. Native details, so it opens with the keyboard too.
 */
export function RemoteHelp({ port }: { port: number }) {
  return (
    <details class="remote-help">
      <summary>Não consegue ligar?</summary>
      <ul>
        <li>
          <b>A firewall do portátil</b> pode recusar a ligação. Com firewalld: <code>sudo firewall-cmd --add-port={port}/tcp</code>
          {port === DEFAULT_REMOTE_PORT && (
            <>
              {" "}
              (para sempre: <code>sudo firewall-cmd --permanent --add-service={FIREWALLD_SERVICE}</code> e{" "}
              <code>sudo firewall-cmd --reload</code>)
            </>
          )}
          . Com ufw: <code>sudo ufw allow {port}/tcp</code>
          {port === DEFAULT_REMOTE_PORT && (
            <>
              {" "}
              (ou <code>sudo ufw allow "{UFW_APPLICATION}"</code>)
            </>
          )}
          .
        </li>
        <li>
          <b>Uma rede Wi-Fi de convidados</b> costuma manter os aparelhos separados uns dos outros: ligue o portátil e o telemóvel ao
          ponto de acesso (hotspot) do portátil ou de um telemóvel.
        </li>
        <li>
          <b>O telemóvel pode estar a usar os dados móveis</b> em vez do Wi-Fi: confirme que está ligado à mesma rede que o portátil, ou
          desligue os dados móveis enquanto emparelha.
        </li>
        <li>
          <b>Abra a ligação no navegador do telemóvel</b> (Chrome, Safari, Firefox), não no navegador próprio da aplicação que leu o
          código QR.
        </li>
      </ul>
    </details>
  );
}
