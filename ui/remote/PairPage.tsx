import { useEffect, useRef, useState } from "preact/hooks";
import { LIMITS } from "../../build/protocol/messages";
import { PAIR_ERRORS, pageOf, pairingCode, type PairAnswer } from "./pairing";
import { post, takeLinkSecret } from "./pairRequests";
import { StreamPairing } from "./StreamPairing";

type Step = { readonly kind: "form"; readonly error: string } | { readonly kind: "sending" } | { readonly kind: "waiting"; readonly check: string };

/** Whether the page pairs a stream's browser source: the laptop sends an unpaired `/stream` here so. */
const forStream = () => new URLSearchParams(location.search).has("stream");

/**
 * Pairing a phone or a tablet: the secret of the QR's link (read from the fragment, then cleared
 * from the address bar at once), or the six-digit code typed from the laptop's screen when the
 * link was typed rather than scanned; the device's name; and, for a Comando phone, the check code
 * to compare with the laptop's while the operator accepts it there. A stream's browser source,
 * which no one can tap, pairs by itself and shows nothing (`StreamPairing`).
 */
export function PairPage() {
  // Read once, before anything else runs, and gone from the address bar (and its history) at once.
  const [secret] = useState(takeLinkSecret);
  const [stream] = useState(forStream);
  return stream ? <StreamPairing secret={secret} /> : <PairForm secret={secret} />;
}

/** The pairing a person fills in on a phone or a tablet. */
function PairForm({ secret }: { secret: string | null }) {
  const [name, setName] = useState(() => (Math.min(screen.width, screen.height) >= 600 ? "Tablet" : "Telemóvel"));
  const [code, setCode] = useState("");
  const [step, setStep] = useState<Step>({ kind: "form", error: "" });
  const live = useRef(true);
  useEffect(
    () => () => {
      live.current = false;
    },
    [],
  );

  const settle = async (answer: PairAnswer | "offline"): Promise<void> => {
    if (!live.current) return;
    if (answer === "offline") return setStep({ kind: "form", error: PAIR_ERRORS.offline });
    switch (answer.kind) {
      case "paired":
        location.replace(pageOf(answer.role));
        return;
      case "waiting":
        setStep({ kind: "waiting", check: answer.check });
        return settle(await waitFor(answer.claim));
      case "still-waiting":
        return setStep({ kind: "form", error: PAIR_ERRORS.failed });
      case "wrong":
      case "too-many":
      case "ended":
      case "failed":
        return setStep({ kind: "form", error: PAIR_ERRORS[answer.kind] });
    }
  };
  // The operator has up to the pairing's two minutes to accept: ask again after each long poll.
  const waitFor = async (claim: string): Promise<PairAnswer | "offline"> => {
    for (;;) {
      const answer = await post("/pair/wait", { claim });
      if (!live.current || answer === "offline" || answer.kind !== "still-waiting") return answer;
    }
  };

  const submit = (event: Event) => {
    event.preventDefault();
    const typed = secret ? null : pairingCode(code);
    if (!secret && !typed) return setStep({ kind: "form", error: PAIR_ERRORS.code });
    setStep({ kind: "sending" });
    const device = name.trim() || "Telemóvel";
    void post("/pair", secret ? { secret, name: device } : { code: typed, name: device }).then(settle);
  };

  if (step.kind === "waiting") {
    return (
      <main class="pair">
        <h1>Confirme no portátil</h1>
        <p>O portátil mostra um código. Se for este, carregue lá em «Aceitar»:</p>
        <p class="check-code" aria-label="Código de confirmação">
          {step.check}
        </p>
        <p class="quiet" role="status">
          À espera do portátil…
        </p>
      </main>
    );
  }
  const sending = step.kind === "sending";
  return (
    <main class="pair">
      <h1>Emparelhar com o Orvanel</h1>
      <form onSubmit={submit}>
        <label>
          <span>Nome deste dispositivo</span>
          <input type="text" maxLength={LIMITS.deviceNameChars} autoComplete="off" value={name} onInput={(event) => setName(event.currentTarget.value)} />
        </label>
        {!secret && (
          <label>
            <span>Código de 6 algarismos (no portátil, nas Definições)</span>
            <input
              class="code-field"
              type="text"
              inputMode="numeric"
              autoComplete="one-time-code"
              maxLength={7}
              value={code}
              onInput={(event) => setCode(event.currentTarget.value)}
            />
          </label>
        )}
        {step.kind === "form" && step.error && (
          <p class="error" role="alert">
            {step.error}
          </p>
        )}
        <button type="submit" class="primary" disabled={sending}>
          {sending ? "A emparelhar…" : "Emparelhar"}
        </button>
      </form>
      <p class="quiet">Se já emparelhou este dispositivo e o endereço do portátil mudou, emparelhe de novo.</p>
    </main>
  );
}
