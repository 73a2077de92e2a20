import type { RefObject } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";
import { hymnByNumber, type HymnRecord } from "../catalogue";

export interface ListKeysOptions {
  list: RefObject<HTMLDivElement>;
  input: RefObject<HTMLInputElement>;
  visibleHymns: readonly HymnRecord[];
  query: string;
  /** Whether letters and digits typed outside a text field go to the search field. */
  typeToSearch: boolean;
  /** Draws the rows up to an index that a list still filling has not drawn yet. */
  reveal: (index: number) => void;
  onQuery: (query: string) => void;
  /** Opens a hymn as a press on its row does: selected, and recorded in the history. */
  onOpen: (hymn: HymnRecord) => void;
  /** Selects a hymn without recording it, as the arrows run through the list. */
  onShow: (hymn: HymnRecord) => void;
}

/** One letter or one digit, in any script: what a reader types to look for a hymn. */
const LETTER_OR_DIGIT = /^[\p{L}\p{N}]$/u;

const withModifier = (event: KeyboardEvent) => event.ctrlKey || event.altKey || event.metaKey;

function isTextField(element: Element | null): boolean {
  return element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement || (element instanceof HTMLElement && element.isContentEditable);
}

/**
 * The keyboard of the hymn list pane, so that a hymn is found without the mouse: a number and
 * Enter open it, ↓ goes from the field into the list, ↑ ↓ Home End run through the list showing
 * each hymn, and a letter or digit typed anywhere else in the library starts a search.
 *
 * Only Enter (or a press) records a hymn in the history: running through the list with the
 * arrows would otherwise push out all eight entries in as many key presses.
 */
export function useListKeys(options: ListKeysOptions) {
  const { list, input, visibleHymns, query, typeToSearch, reveal, onQuery, onOpen, onShow } = options;
  // A row that a key went to while the list was still filling, to be scrolled to (and focused)
  // once the render that draws it is in the document.
  const pendingRef = useRef<{ hymn: HymnRecord; index: number; focus: boolean } | undefined>(undefined);

  const rowAt = (index: number) => list.current?.querySelectorAll<HTMLElement>(".hymn-sidebar-item")[index];

  /** Scrolls the list no more than needed to the row at `index`, and focuses it if asked. */
  const bringToView = (index: number, focus: boolean) => {
    const hymn = visibleHymns[index];
    if (!hymn) return;
    const row = rowAt(index);
    if (!row) {
      pendingRef.current = { hymn, index, focus };
      reveal(index);
      return;
    }
    pendingRef.current = undefined;
    if (focus) row.focus({ preventScroll: true });
    row.scrollIntoView({ block: "nearest" });
  };

  useLayoutEffect(() => {
    const target = pendingRef.current;
    if (!target) return;
    // A list that changed meanwhile (a key typed into the search) has other rows.
    if (visibleHymns[target.index] !== target.hymn) pendingRef.current = undefined;
    else if (rowAt(target.index)) bringToView(target.index, target.focus);
  });

  /** Selects the row at `index` and gives it the focus, scrolling the list no more than needed. */
  const showAt = (index: number) => {
    const hymn = visibleHymns[index];
    if (!hymn) return;
    onShow(hymn);
    bringToView(index, true);
  };

  const onSearchKeyDown = (event: KeyboardEvent) => {
    if (withModifier(event) || event.isComposing) return;
    const field = event.currentTarget as HTMLInputElement;
    switch (event.key) {
      case "Enter": {
        const hymn = hymnByNumber(visibleHymns, query) ?? visibleHymns[0];
        if (!hymn) return;
        event.preventDefault();
        onOpen(hymn);
        bringToView(visibleHymns.indexOf(hymn), false);
        // The next number typed replaces this one rather than joining it.
        field.select();
        return;
      }
      case "ArrowDown":
        if (visibleHymns.length === 0) return;
        event.preventDefault();
        showAt(0);
        return;
      case "Escape":
        if (query === "") return;
        event.preventDefault();
        onQuery("");
        return;
    }
  };

  const onListKeyDown = (event: KeyboardEvent) => {
    if (withModifier(event) || event.shiftKey) return;
    // The rows in the document are the list's first ones (the rest may still be coming), so a
    // row's place among them is its place in the list.
    const rows = Array.from(list.current?.querySelectorAll<HTMLElement>(".hymn-sidebar-item") ?? []);
    const at = rows.indexOf(event.target as HTMLElement);
    if (at < 0) return;
    const last = visibleHymns.length - 1;
    let next: number;
    switch (event.key) {
      case "ArrowDown":
        next = Math.min(at + 1, last);
        break;
      case "ArrowUp":
        if (at === 0) {
          event.preventDefault();
          input.current?.focus();
          return;
        }
        next = at - 1;
        break;
      case "Home":
        next = 0;
        break;
      case "End":
        next = last;
        break;
      default:
        return;
    }
    event.preventDefault();
    showAt(next);
  };

  // Anywhere in the library but a text field, a letter or digit goes on the end of the search.
  // Listened for from the commit that draws the library, so that a key pressed as soon as it shows
  // (at start, or back from the presentation) is not lost before a later effect would listen.
  useLayoutEffect(() => {
    if (!typeToSearch) return;
    const listener = (event: KeyboardEvent) => {
      if (event.defaultPrevented || withModifier(event) || event.isComposing) return;
      if (!LETTER_OR_DIGIT.test(event.key) || isTextField(document.activeElement)) return;
      const field = input.current;
      if (!field) return;
      // Typed here rather than left to the browser, which would give the key to the element that
      // had the focus when it was pressed.
      event.preventDefault();
      const text = field.value + event.key;
      field.value = text;
      field.focus();
      field.setSelectionRange(text.length, text.length);
      onQuery(text);
    };
    document.addEventListener("keydown", listener);
    return () => document.removeEventListener("keydown", listener);
  }, [typeToSearch, input, onQuery]);

  return { onSearchKeyDown, onListKeyDown };
}
