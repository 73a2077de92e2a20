import { describe, expect, it } from "vitest";
import { keyAction, type KeyAction } from "./keys";

/** "verse 3", "next": an action in a word or two; "—" for a key left to the page. */
function brief(action: KeyAction | undefined): string {
  if (!action) return "—";
  return action.type === "verse" ? `verse ${action.number}` : action.type;
}

describe("keyAction", () => {
  // [key value, in the single window, in the operator view]
  it.each<[string, string, string]>([
    ["ArrowRight", "next", "next"],
    ["PageDown", "next", "next"],
    [" ", "next", "next"],
    ["ArrowLeft", "previous", "previous"],
    ["PageUp", "previous", "previous"],
    ["Home", "—", "first"],
    ["End", "—", "last"],
    ["c", "chorus", "chorus"],
    ["C", "chorus", "chorus"],
    ["1", "verse 1", "verse 1"],
    ["5", "verse 5", "verse 5"],
    ["9", "verse 9", "verse 9"],
    ["0", "—", "—"],
    ["b", "black", "black"],
    ["B", "black", "black"],
    [".", "black", "black"],
    ["Escape", "end", "end"],
    ["Enter", "—", "—"],
    ["ArrowDown", "—", "—"],
    ["ArrowUp", "—", "—"],
    ["Tab", "—", "—"],
    ["a", "—", "—"],
    ["n", "—", "—"],
    ["!", "—", "—"],
    ["F11", "—", "—"],
  ])("%j: %s in the window, %s in the operator view", (key, window, operator) => {
    expect([brief(keyAction(key, "window")), brief(keyAction(key, "operator"))]).toEqual([window, operator]);
  });
});
