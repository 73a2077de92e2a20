import type { RefObject } from "preact";
import { useEffect, useState } from "preact/hooks";

/**
 * A row of the hymn list: the title's line (19.5 px), 3 px, the category's line (15 px), 22 px of
 * padding and the 1 px bottom border. Every row is laid out once drawn, so the rows that come in
 * a later frame take exactly the height their placeholder held.
 */
export const ROW_HEIGHT = 60.5;

/**
 * How many rows a later frame adds while a list is filling: about 5 ms of script, styling and
 * layout in the web view, which is what a key pressed meanwhile may wait for.
 */
export const ROWS_PER_FRAME = 50;

/**
 * How long after the list last changed the rest of its rows start to come. Someone typing a word
 * presses the next key sooner than that, and each key's frame then holds only the rows in view
 * rather than also the rows that the frames before it had to add.
 */
export const FILL_AFTER_MS = 100;

/** How many rows fill a list as tall as the window, with one more for a part-shown last row. */
export function rowsFillingWindow(windowHeight: number): number {
  return Math.max(1, Math.ceil(windowHeight / ROW_HEIGHT) + 1);
}

/** How many rows reach down to the list's bottom edge as it is scrolled now, with one more for a part-shown row. */
function rowsInView(list: HTMLElement | null): number {
  if (!list) return rowsFillingWindow(window.innerHeight);
  return rowsFillingWindow(list.scrollTop + (list.clientHeight || window.innerHeight));
}

/** The index in `rows` of the row of the previous list, `before`, that has the keyboard focus (-1 for none). */
function focusedRow<T>(list: HTMLElement | null, before: readonly T[] | undefined, rows: readonly T[]): number {
  const focused = document.activeElement;
  if (!list || !before || !(focused instanceof HTMLElement) || !list.contains(focused)) return -1;
  const row = focused.closest(".hymn-sidebar-item");
  if (!row) return -1;
  const at = Array.from(list.querySelectorAll(".hymn-sidebar-item")).indexOf(row);
  return at < 0 || at >= before.length ? -1 : rows.indexOf(before[at]!);
}

export interface DrawnRows {
  /** How many rows, from the first, to draw now. */
  drawn: number;
  /** The height that the rows not drawn yet take, kept by a stand-in so that the scroll bar stays. */
  placeholderHeight: number;
  /** Draws the rows up to `index` in the next render, for a key that goes to a row not drawn yet. */
  reveal: (index: number) => void;
  /** The list's scroll handler: the rows scrolled into view are drawn at once. */
  onScroll: () => void;
}

/** How far one list has been drawn: kept across renders, and changed by them as the list changes. */
class ListFill<T> {
  private rows: readonly T[] | undefined;
  drawn = 0;
  private changed = 0;

  /** Takes the list of this render, and says how many of its rows to draw. */
  listed(rows: readonly T[], list: HTMLElement | null): number {
    if (this.rows === rows) return this.drawn;
    // The rows of the previous list now in the document: a list no longer than those and the ones
    // that fit is drawn whole, as its rows are mostly already there.
    const present = this.rows === undefined ? 0 : this.drawn;
    const fit = rowsInView(list);
    this.drawn = rows.length <= present + fit ? rows.length : Math.min(rows.length, Math.max(fit, focusedRow(list, this.rows, rows) + 1));
    this.rows = rows;
    this.changed = performance.now();
    return this.drawn;
  }

  get complete(): boolean {
    return this.drawn >= (this.rows?.length ?? 0);
  }

  /** How long until the list has stayed as it is for `FILL_AFTER_MS`. */
  wait(): number {
    return FILL_AFTER_MS - (performance.now() - this.changed);
  }

  more(): void {
    this.drawn = Math.min(this.rows?.length ?? 0, this.drawn + ROWS_PER_FRAME);
  }

  /** Whether the rows up to `index` had to be added. */
  reveal(index: number): boolean {
    if (index < this.drawn) return false;
    this.drawn = Math.min(this.rows?.length ?? 0, index + 1);
    return true;
  }
}

/**
 * How many rows of the list to draw now. Styling and laying out a row takes about a tenth of a
 * millisecond, and a list that grows by hundreds at once (the document's first frame, a key that
 * widens the search back to every hymn, a section switch) would spend up to 130 ms on rows of
 * which only the first dozen or so can be seen. So when a list grows by more than the rows that
 * fit, the frame right after it draws the rows from the top down to the list's bottom edge (and
 * the one with the keyboard focus, if it stays in the list). Once the list has stayed as it is
 * for `FILL_AFTER_MS`, every frame adds `ROWS_PER_FRAME` more until all are drawn, and a scroll
 * draws at once the rows it brings into view; `placeholderHeight` keeps the list as tall
 * meanwhile, so that its scroll bar does not change. Every row ends up in the document, where a
 * screen reader reads them all.
 *
 * The rows are drawn from the first on, so the n-th row in the document is the n-th of the list
 * throughout: the keys that run through the list count rows in the document.
 */
export function useFirstFrameRows<T>(rows: readonly T[], list: RefObject<HTMLElement>): DrawnRows {
  const [, redraw] = useState(0);
  const [fill] = useState(() => new ListFill<T>());
  const drawn = fill.listed(rows, list.current);

  // Preact runs effects after the frame that the render produced has been painted: each adds the
  // next rows, once the list has stayed as it is for a moment.
  useEffect(() => {
    if (fill.complete) return;
    const more = () => {
      fill.more();
      redraw((n) => n + 1);
    };
    const wait = fill.wait();
    if (wait <= 0) return more();
    const timer = setTimeout(more, wait);
    return () => clearTimeout(timer);
  });

  const reveal = (index: number) => {
    if (fill.reveal(index)) redraw((n) => n + 1);
  };
  const onScroll = () => reveal(rowsInView(list.current) - 1);
  return { drawn, placeholderHeight: (rows.length - drawn) * ROW_HEIGHT, reveal, onScroll };
}
