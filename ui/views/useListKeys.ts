import type { RefObject } from "preact";
import { useEffect } from "preact/hooks";
import { hymnByNumber, type HymnRecord } from "../catalogue";

export interface ListKeysOptions {
  list: RefObject<HTMLDivElement>;
  input: RefObject<HTMLInputElement>;
  visibleHymns: readonly HymnRecord[];
  query: string;
  /** Whether letters and digits typed outside a text field go to the search field. */
  typeToSearch: boolean;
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
  const { list, input, visibleHymns, query, typeToSearch, onQuery, onOpen, onShow } = options;

  const rowAt = (index: number) => list.current?.querySelectorAll<HTMLElement>(".hymn-sidebar-item")[index];

  /** Selects the row at `index` and gives it the focus, scrolling the list no more than needed. */
  const showAt = (index: number) => {
    const hymn = visibleHymns[index];
    if (!hymn) return;
    onShow(hymn);
    const row = rowAt(index);
    row?.focus({ preventScroll: true });
    row?.scrollIntoView({ block: "nearest" });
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
        rowAt(visibleHymns.indexOf(hymn))?.scrollIntoView({ block: "nearest" });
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
    const rows = Array.from(list.current?.querySelectorAll<HTMLElement>(".hymn-sidebar-item") ?? []);
    const at = rows.indexOf(event.target as HTMLElement);
    if (at < 0) return;
    let next: number;
    switch (event.key) {
      case "ArrowDown":
        next = Math.min(at + 1, rows.length - 1);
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
        next = rows.length - 1;
        break;
      default:
        return;
    }
    event.preventDefault();
    showAt(next);
  };

  // Anywhere in the library but a text field, a letter or digit goes on the end of the search.
  useEffect(() => {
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
