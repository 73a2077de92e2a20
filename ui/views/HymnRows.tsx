import { useCallback, useLayoutEffect, useRef } from "preact/hooks";
import type { HymnRecord, OwnHymn, Section } from "../catalogue";
import { historyLabel, type HistoryEntry } from "../state";
import { fileDate } from "./fileDate";
import { sectionsPart } from "../parts";
import { HymnRow } from "./HymnRow";
import type { RowDrag } from "./useRowDrag";
import type { ServiceOrderControls } from "./useServiceOrder";

/** The mark of one of two copies of a hymn: its file and when it was written. */
function copyLabel(hymn: HymnRecord): string | undefined {
  return hymn.own?.duplicate ? `${hymn.own.file} · ${fileDate(hymn.own.modified)}` : undefined;
}

export interface HymnRowsProps {
  section: Exclude<Section, "settings">;
  /** The rows drawn now: the first of the visible hymns (useFirstFrameRows). */
  drawnHymns: readonly HymnRecord[];
  /** The height of the rows not drawn yet, held by a stand-in so that the scroll bar stays. */
  standInHeight: number;
  selectedId: number | undefined;
  /** The handle of the selected own hymn's file: two copies of one hymn share its number. */
  selectedFile: number | undefined;
  history: readonly HistoryEntry[];
  /** The minute clock: the "now" of the history section's time tags. */
  clock: number;
  service: ServiceOrderControls;
  drag: RowDrag | undefined;
  onOpen: (hymn: HymnRecord) => void;
  /** Moves a hymn of the order one place (its row's buttons). */
  onMove: (id: number, step: -1 | 1) => void;
  /** A press on a row of the order, which may become a drag. */
  onPressRow: (event: PointerEvent, id: number) => void;
  /** "Importar o hino" on an entry of the order this computer lacks. */
  onImportAbsent?: (words: OwnHymn) => void;
}

/**
 * The rows of the list: under "Culto" the order's rows, which move and drag, and elsewhere one row
 * per hymn; then the stand-in for the rows still to come.
 */
export function HymnRows(props: HymnRowsProps) {
  const { section, drawnHymns, standInHeight, selectedId, selectedFile, history, clock, service, drag, onOpen, onMove, onPressRow, onImportAbsent } = props;
  // The shell hands a new onOpen at every render. The rows get one that stays and calls the latest,
  // so that a keystroke redraws only the rows that come, go or change (HymnRow skips the others).
  const onOpenRef = useRef(onOpen);
  useLayoutEffect(() => {
    onOpenRef.current = onOpen;
  });
  const openRow = useCallback((hymn: HymnRecord) => onOpenRef.current(hymn), []);
  // The order's rows are the part of the sections beyond "Hinos", which "Culto" is shown with.
  const sections = sectionsPart.module;

  return (
    <>
      {section === "service"
        ? sections &&
          drawnHymns.map((hymn) => (
            <sections.ServiceRow
              key={hymn.id}
              hymn={hymn}
              position={service.position(hymn.id)}
              count={service.listed.length}
              selected={hymn.id === selectedId}
              dragging={drag?.moving === true && drag.id === hymn.id}
              drop={drag?.moving && drag.anchor === hymn.id ? drag.side : undefined}
              onOpen={onOpen}
              onMove={onMove}
              onPressRow={onPressRow}
              absent={service.absent.get(hymn.id)}
              onImportAbsent={onImportAbsent}
              onRemove={service.remove}
            />
          ))
        : drawnHymns.map((hymn) => (
            <HymnRow
              key={hymn.own ? `own-${hymn.own.handle}` : hymn.id}
              hymn={hymn}
              selected={hymn.id === selectedId && (hymn.own === undefined || selectedFile === undefined || hymn.own.handle === selectedFile)}
              timeLabel={section === "history" ? historyLabel(history, hymn.id, clock) : copyLabel(hymn)}
              onOpen={openRow}
            />
          ))}
      {standInHeight > 0 && <div class="hymn-sidebar-later" style={{ height: `${standInHeight}px` }} />}
    </>
  );
}
