import type { ComponentChildren } from "preact";
import { useRef, useState } from "preact/hooks";
import type { HymnRecord, OwnHymn, OwnHymnList, Section } from "../catalogue";
import type { BibleName, HistoryEntry } from "../state";
import type { OrderPassages } from "./bible";
import { MagnifyingGlass } from "../icons";
import { sectionsPart } from "../parts";
import { HymnRows } from "./HymnRows";
import { ListNotes } from "./ListNotes";
import { ROW_HEIGHT, useFirstFrameRows } from "./useFirstFrameRows";
import { useListKeys } from "./useListKeys";
import { usePaneResize } from "./usePaneResize";
import { useRowDrag } from "./useRowDrag";
import { useServiceMoves } from "./useServiceMoves";
import type { ServiceOrderControls } from "./useServiceOrder";
import { PaneResizer } from "./PaneResizer";

export interface HymnListPaneProps {
  section: Exclude<Section, "settings">;
  query: string;
  visibleHymns: readonly HymnRecord[];
  /** How many of the section's hymns the query hides. */
  hiddenCount: number;
  /** Rows listed after `visibleHymns` whose hymns have not come yet: only their place is kept. */
  waitingRows: number;
  selectedId: number | undefined;
  /** The handle of the selected own hymn's file: two copies of one hymn share its number. */
  selectedFile: number | undefined;
  history: readonly HistoryEntry[];
  /** The service order, which the "Culto" section lists and rearranges. */
  service: ServiceOrderControls;
  /** The minute clock: the "now" of the history section's time tags. */
  clock: number;
  navCollapsed: boolean;
  resizing: boolean;
  /** The host's own hymns, their trash and the files it could not read ("Meus hinos"). */
  ownList: OwnHymnList;
  onNewHymn: () => void;
  onRestore: (trash: number) => void;
  /** "Importar…": the file chooser for several files, or for a folder. */
  onImport?: (what: "files" | "folder") => void;
  /** "Exportar…": every own hymn into a folder. */
  onExportAll?: () => void;
  /** "Guardar culto…" and "Abrir culto…". */
  onSaveService?: () => void;
  onOpenService?: () => void;
  /** "Importar o hino" on an entry of the order this computer lacks. */
  onImportAbsent?: (words: OwnHymn) => void;
  /** What the order's passages came to here (whose Bible is missing), once they have been read. */
  passageStates?: OrderPassages | undefined;
  /** Reads a passage of the order from another installed Bible, where its own is missing. */
  onPassageBible?: (id: number, bible: BibleName) => void;
  /** Shown under the section's bar: the import's summary, an export's or the order file's outcome. */
  notes?: ComponentChildren;
  /** Whether letters and digits typed outside a text field go to the search (not while covered). */
  typeToSearch: boolean;
  onQuery: (query: string) => void;
  /** Opens a hymn: selects it and records it in the history. */
  onOpen: (hymn: HymnRecord) => void;
  /** Selects a hymn without recording it, as the arrow keys do. */
  onShow: (hymn: HymnRecord) => void;
  onResizing: (resizing: boolean) => void;
  onListWidth: (width: number) => void;
}

/**
 * The middle column: the search field, the section's bars, the rows, what the list says under
 * them, and the resizer on its right edge. Each of those is a module of its own; this one lays
 * them out and hands them the list's element, which the keys, the drawing of the rows and the
 * drag of the order's rows all work on.
 */
export function HymnListPane(props: HymnListPaneProps) {
  const { section, query, visibleHymns, hiddenCount, waitingRows, selectedId, selectedFile, history, service, clock, navCollapsed, resizing, typeToSearch } = props;
  const { ownList, onNewHymn, onRestore, onQuery, onOpen, onShow, onResizing, onListWidth } = props;
  const { onImport, onExportAll, onSaveService, onOpenService, onImportAbsent, passageStates, onPassageBible, notes } = props;
  const [importMenu, setImportMenu] = useState(false);
  const mine = section === "mine";
  const inService = section === "service";
  const list = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  // The order's rows are dragged among each other, all of them in the document.
  const rows = useFirstFrameRows(visibleHymns, list, !inService);
  const { reveal, onScroll } = rows;
  const closeOpen = () => {
    if (!importMenu) return false;
    setImportMenu(false);
    return true;
  };
  // An entry of the order this computer lacks has nothing to open; a passage whose Bible is missing opens to say so.
  const isOpenable = (hymn: HymnRecord) => !service.absent.has(hymn.id);
  const keys = useListKeys({ list, input, visibleHymns, drawnFrom: rows.from, query, typeToSearch, isOpenable, closeOpen, reveal, onQuery, onOpen, onShow });
  const openRow = (hymn: HymnRecord) => {
    keys.opened();
    onOpen(hymn);
  };
  const { drag, press } = useRowDrag(list, service.drop);
  const move = useServiceMoves(list, service, inService, selectedId);
  usePaneResize(resizing, navCollapsed, onListWidth, onResizing);
  // The bars of "Culto" and "Meus hinos" are the part that either section is shown with.
  const sections = sectionsPart.module;

  return (
    <aside class="hymn-sidebar">
      <div class="hymn-sidebar-head">
        <div class="search">
          <MagnifyingGlass />
          <input
            ref={input}
            type="text"
            placeholder="Pesquise por título ou número..."
            value={query}
            onInput={(event) => onQuery(event.currentTarget.value)}
            onKeyDown={keys.onSearchKeyDown}
            onFocus={keys.onSearchFocus}
          />
        </div>
      </div>
      {inService && sections && <sections.ServiceBar service={service} />}
      {inService && sections && (onSaveService || onOpenService) && (
        <sections.ServiceFileBar empty={service.listed.length === 0} onSave={onSaveService} onOpen={onOpenService} />
      )}
      {mine && sections && (
        <sections.OwnBar
          onNewHymn={onNewHymn}
          onImport={onImport}
          onExportAll={ownList.hymns.length > 0 ? onExportAll : undefined}
          importMenu={importMenu}
          onImportMenu={setImportMenu}
        />
      )}
      {(mine || inService) && notes}
      <div ref={list} class={drag?.moving ? "hymn-sidebar-list dragging-row" : "hymn-sidebar-list"} onKeyDown={keys.onListKeyDown} onScroll={onScroll}>
        <HymnRows
          section={section}
          drawnHymns={rows.from === 0 && rows.to === visibleHymns.length ? visibleHymns : visibleHymns.slice(rows.from, rows.to)}
          drawnFrom={rows.from}
          windowOf={rows.windowed ? visibleHymns.length : undefined}
          aboveHeight={rows.above}
          standInHeight={rows.below + waitingRows * ROW_HEIGHT}
          selectedId={selectedId}
          selectedFile={selectedFile}
          history={history}
          clock={clock}
          service={service}
          drag={drag}
          onOpen={openRow}
          onMove={move}
          onPressRow={press}
          onImportAbsent={onImportAbsent}
          passageStates={passageStates}
          onPassageBible={onPassageBible}
        />
        <ListNotes
          section={section}
          visibleCount={visibleHymns.length}
          hidden={hiddenCount}
          query={query}
          onClearQuery={() => onQuery("")}
          serviceCount={service.listed.length}
          ownList={ownList}
          onRestore={onRestore}
        />
      </div>
      <PaneResizer onResizing={onResizing} />
    </aside>
  );
}
