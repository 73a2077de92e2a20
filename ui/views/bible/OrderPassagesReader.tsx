import { useEffect, useState } from "preact/hooks";
import type { ServicePassage } from "../../state";
import { installedBibles, onBiblesChanged } from "./bibleData";
import { readOrderPassage } from "./readings";
import type { OrderPassages, OrderPassageState } from "./types";

export interface OrderPassagesReaderProps {
  /** The passages of the service order. */
  passages: readonly ServicePassage[];
  /** "Segunda versão", by its file; null for none. */
  second: string | null;
  /** Told what the passages come to here, each time it changes. */
  onRead: (read: OrderPassages) => void;
}

/**
 * Reads the passages of the service order from the Bibles installed here, again when a Bible
 * comes or goes or the second version changes, and hands the shell what each came to: ready to
 * present (so that stepping into one from a hymn waits for nothing), its Bible missing, or
 * unreadable. It draws nothing.
 */
export function OrderPassagesReader({ passages, second, onRead }: OrderPassagesReaderProps) {
  const [changes, setChanges] = useState(0);
  useEffect(() => onBiblesChanged(() => setChanges((n) => n + 1)), []);
  const wanted = JSON.stringify(passages);
  useEffect(() => {
    let current = true;
    void Promise.all([installedBibles(), ...passages.map((passage) => readOrderPassage(passage, second).then((state): [number, OrderPassageState] => [passage.id, state]))]).then(
      ([list, ...read]) => {
        if (!current) return;
        onRead({ states: new Map(read), installed: list.bibles.map(({ name, abbreviation }) => ({ name, abbreviation })) });
      },
    );
    return () => {
      current = false;
    };
  }, [wanted, second, changes]); // eslint-disable-line react-hooks/exhaustive-deps
  return null;
}
