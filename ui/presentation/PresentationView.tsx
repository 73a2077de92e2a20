import { useEffect } from "preact/hooks";
import type { HymnRecord } from "../catalogue";

export interface PresentationViewProps {
  hymn: HymnRecord;
  size: number;
  setSize: (size: number) => void;
  close: () => void;
}

/** An empty stage until the slides are drawn: Escape hands back to the library window. */
export function PresentationView({ close }: PresentationViewProps) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.preventDefault();
        close();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [close]);
  return <div class="presentation" />;
}
