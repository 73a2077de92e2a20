import { useEffect } from "preact/hooks";
import type { HymnRecord, Section } from "../catalogue";
import { historyLabel, type HistoryEntry } from "../state";
import { HymnRow } from "./HymnRow";
import { MagnifyingGlass } from "../icons";
import { navigationWidth, resizedListWidth } from "./layout";

export interface HymnListPaneProps {
  section: Exclude<Section, "settings">;
  query: string;
  visibleHymns: readonly HymnRecord[];
  selectedId: number | undefined;
  history: readonly HistoryEntry[];
  /** The minute clock: the "now" of the history section's time tags. */
  clock: number;
  navCollapsed: boolean;
  resizing: boolean;
  onQuery: (query: string) => void;
  onOpen: (hymn: HymnRecord) => void;
  onResizing: (resizing: boolean) => void;
  onListWidth: (width: number) => void;
}

/** The middle column: search field, one row per visible hymn, and the resizer on its right edge. */
export function HymnListPane(props: HymnListPaneProps) {
  const { section, query, visibleHymns, selectedId, history, clock, navCollapsed, resizing } = props;
  const { onQuery, onOpen, onResizing, onListWidth } = props;

  // The window-wide listeners exist only while a drag is under way.
  useEffect(() => {
    if (!resizing) return;
    const move = (event: PointerEvent) => {
      onListWidth(resizedListWidth(event.clientX, navigationWidth(navCollapsed), window.innerWidth));
    };
    const release = () => onResizing(false);
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", release);
    return () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", release);
    };
  }, [resizing, navCollapsed, onListWidth, onResizing]);

  return (
    <aside class="hymn-sidebar">
      <div class="hymn-sidebar-head">
        <div class="search">
          <MagnifyingGlass />
          <input
            type="text"
            placeholder="Pesquise por título ou número..."
            value={query}
            onInput={(event) => onQuery(event.currentTarget.value)}
          />
        </div>
      </div>
      <div class="hymn-sidebar-list">
        {visibleHymns.map((hymn) => (
          <HymnRow
            key={hymn.id}
            hymn={hymn}
            selected={hymn.id === selectedId}
            timeLabel={section === "history" ? historyLabel(history, hymn.id, clock) : undefined}
            onOpen={onOpen}
          />
        ))}
        {visibleHymns.length === 0 && <p class="hymn-sidebar-empty">No hymns found.</p>}
      </div>
      <div
        class="hymn-sidebar-resizer"
        role="separator"
        aria-label="Resize hymn sidebar"
        aria-orientation="vertical"
        onPointerDown={() => onResizing(true)}
      />
    </aside>
  );
}
