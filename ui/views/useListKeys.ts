import type { RefObject } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";
import { hymnByNumber, type HymnRecord } from "../catalogue";

export interface ListKeysOptions {
  list: RefObject<HTMLDivElement>;
  input: RefObject<HTMLInputElement>;
  visibleHymns: readonly HymnRecord[];
  /** The place in the list of the first row in the document: the rows drawn are a run of it. */
  drawnFrom: number;
  query: string;
  /** Whether letters and digits typed outside a text field go to the search field, and Escape empties it. */
  typeToSearch: boolean;
  /** Whether a listed hymn can be opened: an entry of the order this computer lacks cannot. */
  isOpenable?: (hymn: HymnRecord) => boolean;
  /** Closes what is open over the list (a menu), if anything; Escape then does nothing more. */
  closeOpen?: () => boolean;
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

const everyHymn = () => true;

/**
 * The keyboard of the hymn list pane, so that a hymn is found without the mouse: a number and
 * Enter open it, ↓ goes from the field into the list, ↑ ↓ Home End run through the list showing
 * each hymn, a letter or digit typed anywhere else in the library goes to the search, and Escape
 * empties it (once nothing else is open to close).
 *
 * Only Enter (or a press) records a hymn in the history: running through the list with the
 * arrows would otherwise push out all eight entries in as many key presses.
 *
 * "Just type" means a new search once the last one has done its work: after a hymn is opened from
 * the list, after a press anywhere but in the field, and after the presentation (or anything else
 * that covered the library) closes, the next letter or digit replaces the field's text instead of
 * joining it, wherever the focus is. A click in the field is a wish to edit what is there, so it
 * keeps the text as it is; any other way into the field selects the text, to be typed over.
 */
export function useListKeys(options: ListKeysOptions) {
  const { list, input, visibleHymns, drawnFrom, query, typeToSearch, reveal, onQuery, onOpen, onShow } = options;
  const isOpenable = options.isOpenable ?? everyHymn;
  const closeOpenRef = useRef(options.closeOpen);
  useLayoutEffect(() => {
    closeOpenRef.current = options.closeOpen;
  });
  // Whether the next letter or digit starts a new search. True at first: the pane is drawn anew
  // when the window's presentation closes.
  const freshRef = useRef(true);
  // Set by a press in the field, until the focus it gives has arrived.
  const clickingRef = useRef(false);
  // A row that a key went to while the list was still filling, to be scrolled to (and focused)
  // once the render that draws it is in the document.
  const pendingRef = useRef<{ hymn: HymnRecord; index: number; focus: boolean } | undefined>(undefined);

  const rowAt = (index: number) => (index < drawnFrom ? undefined : list.current?.querySelectorAll<HTMLElement>(".hymn-sidebar-item")[index - drawnFrom]);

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
    if (isOpenable(hymn)) onShow(hymn);
    bringToView(index, true);
  };

  /** A hymn was opened from the list: the next letter typed starts a new search. */
  const opened = () => {
    freshRef.current = true;
  };

  /** The field's text is typed over when the focus comes other than by a click in it. */
  const onSearchFocus = (event: FocusEvent) => {
    if (!clickingRef.current) (event.currentTarget as HTMLInputElement).select();
    clickingRef.current = false;
  };

  const onSearchKeyDown = (event: KeyboardEvent) => {
    if (withModifier(event) || event.isComposing) return;
    const field = event.currentTarget as HTMLInputElement;
    switch (event.key) {
      case "Enter": {
        const openable = visibleHymns.filter(isOpenable);
        const hymn = hymnByNumber(openable, query) ?? openable[0];
        if (!hymn) return;
        event.preventDefault();
        onOpen(hymn);
        opened();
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
    }
  };

  const onListKeyDown = (event: KeyboardEvent) => {
    if (withModifier(event) || event.shiftKey) return;
    // The rows in the document are a run of the list's, from `drawnFrom` (the rest may still be
    // coming, or be outside the window drawn), so a row's place among them gives its place in the list.
    const rows = Array.from(list.current?.querySelectorAll<HTMLElement>(".hymn-sidebar-item") ?? []);
    const drawnAt = rows.indexOf(event.target as HTMLElement);
    if (drawnAt < 0) return;
    const at = drawnFrom + drawnAt;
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

  // A press in the field keeps its text for editing; a press anywhere else (a row, the heart,
  // "Projectar", the sidebar) ends the search as far as typing goes. Seen before the press's own
  // handlers, which may take the pane away.
  useLayoutEffect(() => {
    const listener = (event: PointerEvent) => {
      const inField = input.current !== null && event.target instanceof Node && input.current.contains(event.target);
      // Only a press that brings the focus into the field is the click its focus handler sees.
      clickingRef.current = inField && document.activeElement !== input.current;
      freshRef.current = !inField;
    };
    document.addEventListener("pointerdown", listener, true);
    return () => document.removeEventListener("pointerdown", listener, true);
  }, [input]);

  // Whatever covered the library (the operator view, the editor, a dialog) has gone.
  useLayoutEffect(() => {
    if (typeToSearch) freshRef.current = true;
  }, [typeToSearch]);

  // Anywhere in the library but another text field: a letter or digit goes to the search, and
  // Escape closes what is open or else empties the search. Listening from the commit that brings
  // the library back, so that a key typed at once (after Escape ends the presentation) is not lost.
  useLayoutEffect(() => {
    if (!typeToSearch) return;
    const listener = (event: KeyboardEvent) => {
      if (event.defaultPrevented || withModifier(event) || event.isComposing) return;
      const field = input.current;
      if (!field) return;
      if (event.key === "Escape") {
        if (closeOpenRef.current?.()) {
          event.preventDefault();
          return;
        }
        if (field.value === "") return;
        event.preventDefault();
        field.value = "";
        onQuery("");
        freshRef.current = false;
        return;
      }
      if (!LETTER_OR_DIGIT.test(event.key)) return;
      const fresh = freshRef.current;
      freshRef.current = false;
      if (document.activeElement === field) {
        // The field takes the key itself; a new search types over what is there.
        if (fresh) field.select();
        return;
      }
      if (isTextField(document.activeElement)) return;
      // Typed here rather than left to the browser, which would give the key to the element that
      // had the focus when it was pressed.
      event.preventDefault();
      const text = fresh ? event.key : field.value + event.key;
      field.focus();
      field.value = text;
      field.setSelectionRange(text.length, text.length);
      onQuery(text);
    };
    document.addEventListener("keydown", listener);
    return () => document.removeEventListener("keydown", listener);
  }, [typeToSearch, input, onQuery]);

  return { onSearchKeyDown, onSearchFocus, onListKeyDown, opened };
}
