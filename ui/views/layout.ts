// The library window's column arithmetic: pure, so it is tested without a page.

/** The navigation column's width: 72 px collapsed, 240 px expanded. */
export function navigationWidth(collapsed: boolean): number {
  return collapsed ? 72 : 240;
}

/** The narrowest the hymn list pane is dragged to. */
export const MIN_LIST_WIDTH = 220;
/** The widest the pane is dragged to, as a share of the window's inner width at that moment. */
export const MAX_LIST_SHARE = 0.8;

/**
 * The list pane's width for a drag pointer at `clientX`: its right edge under the pointer, but
 * never under 220 px nor over 80 % of the window. Not rounded; the bound applies only during a
 * drag, so a window made narrower afterwards keeps the width.
 */
export function resizedListWidth(clientX: number, navWidth: number, windowWidth: number): number {
  return Math.min(MAX_LIST_SHARE * windowWidth, Math.max(MIN_LIST_WIDTH, clientX - navWidth));
}

/**
 * The grid's column template: the navigation column, then the list pane's width except in the
 * settings section, then the main column taking the rest (at least nothing).
 */
export function columnTemplate(navCollapsed: boolean, showsList: boolean, listWidth: number): string {
  const nav = `${navigationWidth(navCollapsed)}px`;
  return showsList ? `${nav} ${listWidth}px minmax(0, 1fr)` : `${nav} minmax(0, 1fr)`;
}
