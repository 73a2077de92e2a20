import { useLayoutEffect, useRef } from "preact/hooks";
import type { PresentedPassage } from "./bible";
import { loadBibleChunk, type BibleChunk } from "./useBibleChunk";

export interface PassageRemoteInputs {
  /** The Bible's chunk, when it has loaded; a phone's reference loads it otherwise. */
  readonly bible: BibleChunk | undefined;
  /** "Versão" and "Segunda versão", as kept. */
  readonly version: string | null;
  readonly second: string | null;
  /** The passage of the order `id` names, ready to present. */
  readonly ready: (id: number) => PresentedPassage | undefined;
  /** Whether the editor holds an edit not saved, which a phone never takes the window out of. */
  readonly unsaved: boolean;
  readonly closeEditor: () => void;
  /** Presents `passage`, the order's entry `id` when it is one. */
  readonly present: (passage: PresentedPassage, id?: number) => void;
}

/**
 * A phone's pick of a passage: one of the order's, by its id, or the reference typed in its field,
 * read against "Versão" as the Bible section reads its own field. The reference is read first (it
 * may take the chunk's loading), so the unsaved edit is asked about once the passage is known.
 */
export function usePassageRemote(inputs: PassageRemoteInputs) {
  const { bible, version, second, ready, unsaved, closeEditor, present } = inputs;
  const unsavedRef = useRef(unsaved);
  useLayoutEffect(() => {
    unsavedRef.current = unsaved;
  });
  return {
    presentEntry: (id: number) => {
      const passage = ready(id);
      if (!passage) return false;
      closeEditor();
      present(passage, id);
      return true;
    },
    presentTyped: async (text: string) => {
      const chunk = bible ?? (await loadBibleChunk());
      const read = await chunk.readTyped(text, version, second);
      if (!("passage" in read)) return read;
      if (unsavedRef.current) return { refused: "O portátil tem uma edição por guardar" };
      present(read.passage);
      return { presented: true } as const;
    },
  };
}
