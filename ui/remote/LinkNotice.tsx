import type { LinkState } from "./link";

/** What the page says while its link to the laptop is not open; nothing while it is. */
export function LinkNotice({ state }: { state: LinkState }) {
  if (state === "open") return null;
  if (state === "unpaired") {
    return (
      <div class="notice unpaired" role="alert">
        <p>Este dispositivo já não está emparelhado.</p>
        <a href="/pair">Emparelhar de novo</a>
      </div>
    );
  }
  return (
    <div class="notice down" role="status">
      {state === "connecting" ? "A ligar ao portátil…" : "Sem ligação ao portátil. A tentar de novo…"}
    </div>
  );
}
