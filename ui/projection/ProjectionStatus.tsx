import { Cross, Projector } from "../icons";

/** The library's sign that the audience window is open between hymns, with the way to close it. */
export function ProjectionStatus({ onClose }: { onClose: () => void }) {
  return (
    <div class="projection-status" role="status">
      <Projector />
      <span>Projecção ligada</span>
      <button type="button" aria-label="Fechar projecção" title="Fechar projecção" onClick={onClose}>
        <Cross />
      </button>
    </div>
  );
}
