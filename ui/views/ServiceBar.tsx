import type { ServiceOrderControls } from "./useServiceOrder";

/**
 * The line above the service order's rows: how many hymns it holds, and the one action that empties
 * it, which turns into "Desfazer" until the order changes again.
 */
export function ServiceBar({ service }: { service: ServiceOrderControls }) {
  const count = service.listed.length;
  return (
    <div class="service-bar">
      <span>{count === 1 ? "1 hino" : `${count} hinos`}</span>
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
