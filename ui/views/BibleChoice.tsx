import type { BibleName } from "../state";

/** What a passage of the order says where its Bible is not on this computer. */
export const MISSING_BIBLE = "Esta Bíblia não está neste computador";

/**
 * The Bibles installed here, offered to read a passage of the order from where its own is
 * missing; none is chosen until the operator picks one, so nothing changes by itself.
 */
export function BibleChoice({ installed, onChoose }: { installed: readonly BibleName[]; onChoose: (bible: BibleName) => void }) {
  if (installed.length === 0) return <small>Importe uma Bíblia na secção Bíblia para a ler.</small>;
  return (
    <select
      class="settings-select"
      aria-label="Ler noutra Bíblia"
      value=""
      onChange={(event) => {
        const bible = installed[Number(event.currentTarget.value)];
        if (bible) onChoose(bible);
      }}
    >
      <option value="" disabled>
        Ler noutra Bíblia…
      </option>
      {installed.map((bible, i) => (
        <option key={`${bible.name}\u0000${bible.abbreviation}`} value={String(i)}>
          {bible.abbreviation !== "" && bible.abbreviation !== bible.name ? `${bible.name} (${bible.abbreviation})` : bible.name}
        </option>
      ))}
    </select>
  );
}
