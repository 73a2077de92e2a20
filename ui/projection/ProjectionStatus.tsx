import { Cross } from "../icons";
import { MonitorOff, Projector } from "../icons/later";

export interface ProjectionStatusProps {
  /** Whether the projector is blacked out between hymns. */
  black: boolean;
  setBlack: (black: boolean) => void;
  /** The host gave up on the audience page; the projector shows the host's own idle screen. */
  failed: boolean;
  retry: () => void;
  onClose: () => void;
}

/**
 * The library's sign that the audience window is open between hymns, with the ways to black it
 * out and to close it; when the audience page failed, the way to try again instead of black.
 */
export function ProjectionStatus({ black, setBlack, failed, retry, onClose }: ProjectionStatusProps) {
  if (failed) {
    return (
      <div class="projection-status failed" role="status">
        <Projector />
        <span>O ecrã de projecção falhou</span>
        <button type="button" aria-label="Fechar projecção" title="Fechar projecção" onClick={onClose}>
          <Cross />
        </button>
        <button type="button" class="projection-retry" onClick={retry}>
          Tentar de novo
        </button>
      </div>
    );
  }
  return (
    <div class={black ? "projection-status black" : "projection-status"} role="status">
      <Projector />
      <span>Projecção ligada</span>
      <button type="button" aria-label="Fechar projecção" title="Fechar projecção" onClick={onClose}>
        <Cross />
      </button>
      {/* Named by its label also where the collapsed sidebar hides the text. */}
      <button
        type="button"
        class="projection-black"
        aria-label="Ecrã preto"
        aria-pressed={black ? "true" : "false"}
        onClick={() => setBlack(!black)}
      >
        <MonitorOff />
        <span>Ecrã preto</span>
      </button>
    </div>
  );
}
