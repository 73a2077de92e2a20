import { useEffect, useState } from "preact/hooks";
import type { BibleShape } from "../../bible";
import { listBibles, type BibleList } from "../../host/bibles";
import { onHostEvent } from "../../host/bridge";
import { chosenBible } from "../../state";
import { bibleShape } from "./bibleData";

/** The installed Bibles as the section sees them, and the one it reads. */
export interface Bibles {
  /** Undefined until the host has answered. */
  readonly list: BibleList | undefined;
  /** The Bible read: the kept choice while it is installed, else the first installed. */
  readonly chosen: string | undefined;
  /** The chosen Bible's books, once the host has given them. */
  readonly shape: BibleShape | undefined;
  /** Why the chosen Bible's books could not be had. */
  readonly failure: string | undefined;
}

/**
 * The installed Bibles, asked for when the section is first shown (nothing of them is opened
 * before), again at the host's news that one came or went, and the chosen one's books.
 */
export function useBibles(kept: string | null): Bibles {
  const [list, setList] = useState<BibleList | undefined>(undefined);
  const [loaded, setLoaded] = useState<{ file: string; shape: BibleShape | undefined; failure: string | undefined } | undefined>(undefined);

  useEffect(() => {
    let current = true;
    const ask = () =>
      listBibles().then(
        (answer) => current && setList(answer),
        () => current && setList({ bibles: [], unreadable: [] }),
      );
    void ask();
    const stop = onHostEvent((event) => {
      if (event.type !== "bibles-changed") return;
      void ask();
    });
    return () => {
      current = false;
      stop();
    };
  }, []);

  const chosen = list ? chosenBible(kept, list.bibles) : undefined;
  useEffect(() => {
    if (chosen === undefined) return undefined;
    let current = true;
    // Its books come through bibleData, which forgets them all at the same news (another Bible
    // installed or removed may reuse a file's name).
    bibleShape(chosen).then(
      (shape) => current && setLoaded({ file: chosen, shape: shape ?? undefined, failure: shape ? undefined : "Não foi possível ler esta Bíblia." }),
      () => current && setLoaded({ file: chosen, shape: undefined, failure: "Não foi possível ler esta Bíblia." }),
    );
    return () => {
      current = false;
    };
  }, [chosen, list]);

  const mine = loaded?.file === chosen ? loaded : undefined;
  return { list, chosen, shape: mine?.shape, failure: mine?.failure };
}
