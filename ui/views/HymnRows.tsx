import { useCallback, useLayoutEffect, useRef } from "preact/hooks";
import type { HymnRecord, OwnHymn, Section } from "../catalogue";
import { historyLabel, type BibleName, type HistoryEntry } from "../state";
import type { OrderPassages } from "./bible";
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
  /** The rows drawn now: a run of the visible hymns (useFirstFrameRows), from `drawnFrom`. */
  drawnHymns: readonly HymnRecord[];
  drawnFrom: number;
  /**
   * The visible hymns' count where the list is drawn as a window of its rows, which then say
   * their places in it; undefined where every row is drawn (or soon will be).
   */
  windowOf: number | undefined;
  /** The heights of the rows not drawn above and below, held by stand-ins so that the scroll bar stays. */
  aboveHeight: number;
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
  /** What the order's passages came to here, and the choice of another Bible for one whose Bible is missing. */
  passageStates?: OrderPassages | undefined;
  onPassageBible?: (id: number, bible: BibleName) => void;
}

/**
 * The rows of the list: under "Culto" the order's rows, which move and drag, and elsewhere one row
 * per hymn; with stand-ins for the rows not drawn, above (a list drawn as a window) and below.
 */
export function HymnRows(props: HymnRowsProps) {
  const { section, drawnHymns, drawnFrom, windowOf, aboveHeight, standInHeight, selectedId, selectedFile, history, clock, service, drag } = props;
  const { onOpen, onMove, onPressRow, onImportAbsent, passageStates, onPassageBible } = props;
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
      {aboveHeight > 0 && <div class="hymn-sidebar-later" style={{ height: `${aboveHeight}px` }} />}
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
              passage={service.passages.has(hymn.id)}
              missingBible={
                passageStates?.states.get(hymn.id)?.state === "missing" && onPassageBible
                  ? { installed: passageStates.installed, onChoose: (bible) => onPassageBible(hymn.id, bible) }
                  : undefined
              }
            />
          ))
        : drawnHymns.map((hymn, i) => (
            <HymnRow
              key={hymn.own ? `own-${hymn.own.handle}` : hymn.id}
              hymn={hymn}
              selected={hymn.id === selectedId && (hymn.own === undefined || selectedFile === undefined || hymn.own.handle === selectedFile)}
              timeLabel={section === "history" ? historyLabel(history, hymn.id, clock) : copyLabel(hymn)}
              place={windowOf === undefined ? undefined : { at: drawnFrom + i + 1, of: windowOf }}
              onOpen={openRow}
            />
          ))}
      {standInHeight > 0 && <div class="hymn-sidebar-later" style={{ height: `${standInHeight}px` }} />}
    </>
  );
}
