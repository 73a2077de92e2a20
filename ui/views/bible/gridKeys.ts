// The arrow keys over a grid of buttons (the books, a book's chapters, a chapter's verses): as
// many columns as the stylesheet lays out, so that ↑ and ↓ go to the button above and below.

/** The buttons of the grid `button` is in, and how many columns it lays them out in. */
function gridOf(button: HTMLElement): { buttons: HTMLElement[]; columns: number } | undefined {
  const grid = button.closest<HTMLElement>("[data-grid]");
  if (!grid) return undefined;
  const buttons = Array.from(grid.querySelectorAll<HTMLElement>("button"));
  const columns = getComputedStyle(grid).gridTemplateColumns.split(" ").filter((track) => track !== "").length;
  return { buttons, columns: Math.max(1, columns) };
}

/**
 * Moves the focus for `event` within the grid of the button it was pressed on: ← → by one, ↑ ↓ by
 * a row, Home and End to the ends. ↑ from the first row calls `above` (the search field). Returns
 * whether the key was taken.
 */
export function moveInGrid(event: KeyboardEvent, above: () => void): boolean {
  if (event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return false;
  const button = event.target instanceof HTMLElement ? event.target.closest<HTMLElement>("button") : null;
  const grid = button && gridOf(button);
  if (!button || !grid) return false;
  const at = grid.buttons.indexOf(button);
  const last = grid.buttons.length - 1;
  let next: number;
  switch (event.key) {
    case "ArrowRight":
      next = Math.min(last, at + 1);
      break;
    case "ArrowLeft":
      next = Math.max(0, at - 1);
      break;
    case "ArrowDown":
      next = Math.min(last, at + grid.columns);
      break;
    case "ArrowUp":
      if (at < grid.columns) {
        above();
        return true;
      }
      next = at - grid.columns;
      break;
    case "Home":
      next = 0;
      break;
    case "End":
      next = last;
      break;
    default:
      return false;
  }
  grid.buttons[next]?.focus();
  return true;
}
