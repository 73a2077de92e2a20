// Where a key, a foot button, an indicator or a card takes a presented passage: its slides in
// turn, and past either end the entry of the service order on that side, as between hymns. The
// chorus and the digits name a hymn's parts, and do nothing in a passage, whose slides are not verses.
import type { Side } from "../../presentation/entries";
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

/** The side a move leaves the passage by: → on its last slide, ← on its first, where the order has an entry there. */
export function leavesPassage(index: number, count: number, move: Move, outside: { readonly previous: boolean; readonly next: boolean }): Side | undefined {
  if (move.type === "next" && outside.next && index >= count - 1) return "next";
  if (move.type === "previous" && outside.previous && index <= 0) return "previous";
  return undefined;
}
