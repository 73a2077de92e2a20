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

/**
 * Lists longer than this are drawn as a window of their rows (a library of thousands of own
 * hymns); up to it every row ends up in the document, named, as a screen reader reads them all.
 */
export const WINDOW_ABOVE = 500;

/** How many rows a windowed list draws on either side of the rows in view. */
export const WINDOW_MARGIN = 20;

/** How many rows reach down to the list's bottom edge as it is scrolled now, with one more for a part-shown row. */
function rowsInView(list: HTMLElement | null): number {
  if (!list) return rowsFillingWindow(window.innerHeight);
  return rowsFillingWindow(list.scrollTop + (list.clientHeight || window.innerHeight));
}

/** The index in `rows` of the row of the previous list, `before`, that has the keyboard focus (-1 for none). */
function focusedRow<T>(list: HTMLElement | null, before: readonly T[] | undefined, from: number, rows: readonly T[]): number {
  const focused = document.activeElement;
  if (!list || !before || !(focused instanceof HTMLElement) || !list.contains(focused)) return -1;
  const row = focused.closest(".hymn-sidebar-item");
  if (!row) return -1;
  const at = Array.from(list.querySelectorAll(".hymn-sidebar-item")).indexOf(row);
  return at < 0 || from + at >= before.length ? -1 : rows.indexOf(before[from + at]!);
}

export interface DrawnRows {
  /** The first row drawn now, and one past the last: the rows from..to of the list are in the document. */
  from: number;
  to: number;
  /** The heights of the rows not drawn above and below them, kept by stand-ins so that the scroll bar stays. */
  above: number;
  below: number;
  /** Whether the list is drawn as a window of its rows: each row then says its place and the list's size. */
  windowed: boolean;
  /** Draws the row at `index` in the next render, for a key that goes to a row not drawn. */
  reveal: (index: number) => void;
  /** The list's scroll handler: the rows scrolled into view are drawn at once. */
  onScroll: () => void;
}

/** How far one list has been drawn: kept across renders, and changed by them as the list changes. */
class ListFill<T> {
  private rows: readonly T[] | undefined;
  from = 0;
  to = 0;
  private changed = 0;
  /** A row a key went to, which the window holds until the list scrolls. */
  private wanted: number | undefined;

  /** Whether a long list may be drawn as a window (not the order's rows, which are dragged among each other). */
  windowing = true;

  get windowed(): boolean {
    return this.windowing && (this.rows?.length ?? 0) > WINDOW_ABOVE;
  }

  /** Takes the list of this render, and says which of its rows to draw. */
  listed(rows: readonly T[], list: HTMLElement | null, windowing: boolean): void {
    if (this.rows === rows && this.windowing === windowing) return;
    this.windowing = windowing;
    const before = this.rows;
    const focus = focusedRow(list, before, this.from, rows);
    this.rows = rows;
    this.changed = performance.now();
    if (this.windowed) {
      this.wanted = focus >= 0 ? focus : undefined;
      this.place(list);
      return;
    }
    this.wanted = undefined;
    // The rows of the previous list now in the document: a list no longer than those and the ones
    // that fit is drawn whole, as its rows are mostly already there.
    const present = before === undefined || this.from > 0 ? 0 : this.to;
    const fit = rowsInView(list);
    this.from = 0;
    this.to = rows.length <= present + fit ? rows.length : Math.min(rows.length, Math.max(fit, focus + 1));
  }

  /** A windowed list: the rows in view and a margin either side, and the row a key went to. */
  private place(list: HTMLElement | null): boolean {
    const count = this.rows?.length ?? 0;
    const top = list?.scrollTop ?? 0;
    const height = list?.clientHeight || window.innerHeight;
    let from = Math.max(0, Math.floor(top / ROW_HEIGHT) - WINDOW_MARGIN);
    let to = Math.min(count, Math.ceil((top + height) / ROW_HEIGHT) + WINDOW_MARGIN);
    const wanted = this.wanted;
    if (wanted !== undefined && (wanted < from || wanted >= to)) {
      // A step past the window (an arrow) widens it as far as the row; a jump (End, a number and
      // Enter) draws the rows around that row alone, where the list will scroll to.
      const reach = Math.min(from, Math.max(0, wanted - WINDOW_MARGIN));
      const end = Math.max(to, Math.min(count, wanted + WINDOW_MARGIN + 1));
      const near = end - reach <= to - from + 2 * WINDOW_MARGIN;
      from = near ? reach : Math.max(0, wanted - WINDOW_MARGIN);
      to = near ? end : Math.min(count, wanted + WINDOW_MARGIN + 1);
    }
    if (from === this.from && to === this.to) return false;
    this.from = from;
    this.to = to;
    return true;
  }

  get complete(): boolean {
    return this.windowed || this.to >= (this.rows?.length ?? 0);
  }

  /** How long until the list has stayed as it is for `FILL_AFTER_MS`. */
  wait(): number {
    return FILL_AFTER_MS - (performance.now() - this.changed);
  }

  more(): void {
    this.to = Math.min(this.rows?.length ?? 0, this.to + ROWS_PER_FRAME);
  }

  /** Whether the row at `index` had to be added. */
  reveal(index: number, list: HTMLElement | null): boolean {
    if (index >= this.from && index < this.to) return false;
    if (this.windowed) {
      this.wanted = index;
      return this.place(list);
    }
    this.to = Math.min(this.rows?.length ?? 0, index + 1);
    return true;
  }

  /** The list scrolled: a window follows it, a list still filling draws down to its bottom edge. */
  scrolled(list: HTMLElement | null): boolean {
    if (this.windowed) {
      this.wanted = undefined;
      return this.place(list);
    }
    return this.reveal(rowsInView(list) - 1, list);
  }
}

/**
 * Which rows of the list to draw now. Styling and laying out a row takes about a tenth of a
 * millisecond, and a list that grows by hundreds at once (the document's first frame, a key that
 * widens the search back to every hymn, a section switch) would spend up to 130 ms on rows of
 * which only the first dozen or so can be seen. So when a list grows by more than the rows that
 * fit, the frame right after it draws the rows from the top down to the list's bottom edge (and
 * the one with the keyboard focus, if it stays in the list). Once the list has stayed as it is
 * for `FILL_AFTER_MS`, every frame adds `ROWS_PER_FRAME` more until all are drawn, and a scroll
 * draws at once the rows it brings into view; the stand-in below keeps the list as tall
 * meanwhile, so that its scroll bar does not change. Every row of such a list ends up in the
 * document, where a screen reader reads them all, and the rows are drawn from the first on.
 *
 * A list of more than `WINDOW_ABOVE` rows (thousands of own hymns) is never drawn whole: the rows
 * in view and `WINDOW_MARGIN` either side are drawn, between stand-ins as tall as the rows above
 * and below them; a scroll moves the window, and a key that goes to a row outside it moves the
 * window there. The rows drawn are a run of the list, from `from` to `to`, so a row's place in
 * the document, counted from `from`, is its place in the list.
 */
export function useFirstFrameRows<T>(rows: readonly T[], list: RefObject<HTMLElement>, windowing = true): DrawnRows {
  const [, redraw] = useState(0);
  const [fill] = useState(() => new ListFill<T>());
  fill.listed(rows, list.current, windowing);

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
    if (fill.reveal(index, list.current)) redraw((n) => n + 1);
  };
  const onScroll = () => {
    if (fill.scrolled(list.current)) redraw((n) => n + 1);
  };
  const { from, to } = fill;
  return { from, to, above: from * ROW_HEIGHT, below: (rows.length - to) * ROW_HEIGHT, windowed: fill.windowed, reveal, onScroll };
}
