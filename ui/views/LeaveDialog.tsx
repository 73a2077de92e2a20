import { ConfirmDialog } from "./ConfirmDialog";

/** Asks before an unsaved edit is left; Escape stays. */
export function LeaveDialog({ onStay, onLeave }: { onStay: () => void; onLeave: () => void }) {
  return (
    <ConfirmDialog
      title="Há alterações por guardar neste hino."
      detail="Se sair agora, as alterações perdem-se."
      stayLabel="Continuar a editar"
      actLabel="Sair sem guardar"
      onStay={onStay}
      onAct={onLeave}
    />
  );
}
