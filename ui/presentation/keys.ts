// The keys of a projected hymn, in both places it is steered from: the single-window
// presentation and the operator view. One table, so that a key added to one is seen missing from
// the other. Only the key value counts: a modifier held with a key changes nothing, and a held key
// acts once per repeat. Presenter remotes send PageDown and PageUp, and "." or "b" for their
// blank-screen button, so those work with nothing configured.
import type { Move } from "./step";

/** Where the keys are pressed: the single-window presentation, or the operator view. */
export type PresentationMode = "window" | "operator";

/** What a key does: a move through the hymn, black on or off, or the end of the hymn. */
export type KeyAction = Move | { readonly type: "black" } | { readonly type: "end" };

interface KeyBinding {
  readonly keys: readonly string[];
  readonly action: KeyAction;
  readonly modes: readonly PresentationMode[];
}

const BOTH: readonly PresentationMode[] = ["window", "operator"];

/**
 * Every key, with the modes it works in. Home and End are the operator's alone: the single
 * window's foot bar has no first or last either.
 */
export const KEY_MAP: readonly KeyBinding[] = [
  { keys: ["ArrowRight", "PageDown", " "], action: { type: "next" }, modes: BOTH },
  { keys: ["ArrowLeft", "PageUp"], action: { type: "previous" }, modes: BOTH },
  { keys: ["Home"], action: { type: "first" }, modes: ["operator"] },
  { keys: ["End"], action: { type: "last" }, modes: ["operator"] },
  { keys: ["c", "C"], action: { type: "chorus" }, modes: BOTH },
  // Verses past the ninth are reached with the arrows.
  ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((number) => ({ keys: [String(number)], action: { type: "verse", number } as const, modes: BOTH })),
  { keys: ["b", "B", "."], action: { type: "black" }, modes: BOTH },
  { keys: ["Escape"], action: { type: "end" }, modes: BOTH },
];

/** What the key value `key` does in `mode`, or undefined for a key left to the page. */
export function keyAction(key: string, mode: PresentationMode): KeyAction | undefined {
  return KEY_MAP.find((binding) => binding.keys.includes(key) && binding.modes.includes(mode))?.action;
}
