import { useState } from "preact/hooks";
import { LIMITS } from "../../build/protocol/messages";
import { LinkNotice } from "./LinkNotice";
import { useLink, type Refusal } from "./useLink";

/** Why a press did nothing, in the phone's words; null for a Palco device's, said on its own. */
export function refusalText(refusal: Refusal): string | null {
  switch (refusal.reason) {
    case "no-hymn":
      return refusal.code ? `Não há hino ${refusal.code}` : "Esse hino já não está no portátil";
    case "no-passage":
      return refusal.why ?? "O portátil não pode mostrar essa passagem";
    case "unsaved":
      return "O portátil tem uma edição por guardar";
    case "nothing-open":
      return "Não há hino aberto no portátil";
    case "watch-only":
      return null;
  }
}

/**
 * The Comando phone: the hymn or passage and the slide that are live, the big steps, chorus,
 * black and end, and the choice of what comes next from the service order (hymns and passages),
 * or by what is typed: a hymn's number or code, or a reference, which the laptop reads. Every
 * button is off while the link is down: a press is sent at once or not at all.
 */
export function RemotePage() {
  const { state, role, live, order, refused, send } = useLink();
  const [code, setCode] = useState("");
  const off = state !== "open" || (role !== null && role !== "comando");
  const why = refused && refusalText(refused);

  const pick = (event: Event) => {
    event.preventDefault();
    const typed = code.trim();
    if (typed === "" || off) return;
    send({ action: "pick", text: typed });
    setCode("");
  };

  return (
    <main class="remote">
      <LinkNotice state={state} />
      {(role === "palco" || refused?.reason === "watch-only") && (
        <p class="notice" role="alert">
          Este dispositivo está emparelhado como Palco: só pode ver. <a href="/stage">Abrir o palco</a>
        </p>
      )}
      {why && (
        <p class="notice refused" role="alert">
          {why}
        </p>
      )}
      <header class="remote-hymn">
        {live ? (
          <>
            <span class="hymn-number">{live.number}</span>
            <h1>{live.title}</h1>
          </>
        ) : (
          <h1 class="quiet">Nada projectado</h1>
        )}
      </header>
      <section class={live?.black ? "remote-live black" : "remote-live"} aria-label="Ao vivo">
        {live && (
          <>
            <p class="slide-label">
              {live.label}
              {live.black && " · ecrã preto"}
            </p>
            <div class="slide-lines">
              {live.lines.map((line, i) => (
                <p key={i}>{line}</p>
              ))}
            </div>
          </>
        )}
      </section>
      {live ? (
        <>
          <div class="steps">
            <button type="button" class="step" disabled={off} onClick={() => send({ action: "previous" })}>
              Anterior
            </button>
            <button type="button" class="step next" disabled={off} onClick={() => send({ action: "next" })}>
              Seguinte
            </button>
          </div>
          <div class="actions">
            <button type="button" disabled={off} onClick={() => send({ action: "chorus" })}>
              Coro
            </button>
            <button type="button" disabled={off} aria-pressed={live.black ? "true" : "false"} onClick={() => send({ action: "black" })}>
              Ecrã preto
            </button>
            <button type="button" disabled={off} onClick={() => send({ action: "end" })}>
              Terminar
            </button>
          </div>
        </>
      ) : (
        <div class="steps">
          <button type="button" class="step next" disabled={off} onClick={() => send({ action: "present" })}>
            Projectar
          </button>
        </div>
      )}
      <section class="pick" aria-label="Escolher hino ou passagem">
        <form onSubmit={pick}>
          <label>
            <span>Número ou código do hino, ou referência</span>
            <input
              type="text"
              inputMode="text"
              autoComplete="off"
              autoCapitalize="off"
              maxLength={LIMITS.pickTextChars}
              placeholder="12, S12 ou Jo 3:16"
              value={code}
              onInput={(event) => setCode(event.currentTarget.value)}
            />
          </label>
          <button type="submit" aria-label="Projectar o hino ou a passagem" disabled={off || code.trim() === ""}>
            Projectar
          </button>
        </form>
        {order.length > 0 && (
          <>
            <h2>Culto</h2>
            <ol class="order">
              {order.map((hymn) => (
                <li key={hymn.id}>
                  <button type="button" disabled={off} onClick={() => send({ action: "pick", hymnId: hymn.id })}>
                    <span class="hymn-number">{hymn.number}</span>
                    <span>{hymn.title}</span>
                  </button>
                </li>
              ))}
            </ol>
          </>
        )}
      </section>
    </main>
  );
}
