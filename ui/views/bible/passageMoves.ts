// Where a key, a foot button, an indicator or a card takes a presented passage: its slides in
// turn, with no service order around it yet. The chorus and the digits name a hymn's parts, and
// do nothing in a passage, whose slides are not verses.
import type { Move } from "../../presentation/step";

/** The slide after `move` from slide `index` of `count`; `index` itself when it changes nothing. */
export function movePassage(index: number, count: number, move: Move): number {
  const last = Math.max(0, count - 1);
  switch (move.type) {
    case "next":
      return Math.min(last, index + 1);
    case "previous":
      return Math.max(0, index - 1);
    case "first":
      return 0;
    case "last":
      return last;
    case "slide":
      return move.index >= 0 && move.index <= last ? move.index : index;
    case "chorus":
    case "verse":
      return index;
  }
}
