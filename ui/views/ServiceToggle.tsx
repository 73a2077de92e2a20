import { Cross, NumberedList } from "../icons";

/** The order's button on a reading view, a hymn's or a passage's: "Adicionar ao culto", or "Retirar do culto" once it is there. */
export function ServiceToggle({ inService, onToggle }: { inService: boolean; onToggle: () => void }) {
  return (
    <button type="button" class={inService ? "detail-service active" : "detail-service"} aria-label={inService ? "Retirar do culto" : "Adicionar ao culto"} onClick={onToggle}>
      <NumberedList />
    </button>
  );
}

/** "Retirar do culto" on a row of the order that has no page of its own to do it from. */
export function RemoveFromService({ onRemove }: { onRemove: () => void }) {
  return (
    <button type="button" class="absent-remove" aria-label="Retirar do culto" title="Retirar do culto" onClick={onRemove}>
      <Cross />
    </button>
  );
}
