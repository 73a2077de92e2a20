import type { ServiceOrderControls } from "./useServiceOrder";

/**
 * The line above the service order's rows: how many hymns (and passages) it holds, and the one
 * action that empties it, which turns into "Desfazer" until the order changes again.
 */
export function ServiceBar({ service }: { service: ServiceOrderControls }) {
  const count = service.listed.length;
  const passages = service.listed.filter((id) => service.passages.has(id)).length;
  const hymns = count - passages;
  const hymnCount = hymns === 1 ? "1 hino" : `${hymns} hinos`;
  const passageCount = passages === 1 ? "1 passagem" : `${passages} passagens`;
  return (
    <div class="service-bar">
      <span>{passages === 0 ? hymnCount : hymns === 0 ? passageCount : `${hymnCount}, ${passageCount}`}</span>
      {service.canUndo ? (
        <button type="button" onClick={service.undo}>
          Desfazer
        </button>
      ) : (
        count > 0 && (
          <button type="button" onClick={service.empty}>
            Esvaziar
          </button>
        )
      )}
    </div>
  );
}
