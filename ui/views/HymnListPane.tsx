import type { ComponentChildren } from "preact";
import { useCallback, useLayoutEffect, useRef, useState } from "preact/hooks";
import type { HymnRecord, OwnHymnList, Section } from "../catalogue";
import { historyLabel, type HistoryEntry } from "../state";
import { HymnRow } from "./HymnRow";
import { Download, Files, FolderOpen, MagnifyingGlass, Plus, Restore, Save, Upload } from "../icons";
import { navigationWidth, resizedListWidth } from "./layout";
import { ServiceBar } from "./ServiceBar";
import { ServiceRow } from "./ServiceRow";
import { ROW_HEIGHT, useFirstFrameRows } from "./useFirstFrameRows";
import { useListKeys } from "./useListKeys";
import { useRowDrag } from "./useRowDrag";
import type { ServiceOrderControls } from "./useServiceOrder";

/** What the "Culto" section says while the order lists no hymn. */
export const EMPTY_SERVICE_TEXT =
  "O culto ainda não tem hinos. Abra um hino e carregue no botão da lista numerada, ao lado do coração, para o juntar ao culto.";

/** What "Meus hinos" says while the folder holds no hymn. */
export const EMPTY_OWN_TEXT = "Ainda não há hinos da igreja. Carregue em \u201cNovo hino\u201d para escrever o primeiro.";

/** The day a file was written, as the copies of one hymn are told apart. */
export function fileDate(ms: number): string {
  const date = new Date(ms);
  const two = (n: number) => String(n).padStart(2, "0");
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()} ${two(date.getHours())}:${two(date.getMinutes())}`;
}

/** The mark of one of two copies of a hymn: its file and when it was written. */
function copyLabel(hymn: HymnRecord): string | undefined {
  return hymn.own?.duplicate ? `${hymn.own.file} · ${fileDate(hymn.own.modified)}` : undefined;
}

/** Under the own hymns: the files the host could not read, and the trash with its restore buttons. */
function OwnFolderNotes({ ownList, onRestore }: { ownList: OwnHymnList; onRestore: (trash: number) => void }) {
  return (
    <>
      {ownList.unreadable.length > 0 && (
        <div class="own-unreadable" role="note">
          <b>Ficheiros que não foi possível ler</b>
          {ownList.unreadable.map((file) => (
            <small key={file.file}>
              {file.file}: {file.reason}
            </small>
          ))}
        </div>
      )}
      {ownList.trash.length > 0 && (
        <div class="own-trash">
          <h2>Apagados</h2>
          {ownList.trash.map((item) => (
            <div class="own-trash-item" key={item.trash}>
              <div>
                <b>{item.title}</b>
                <small>
                  {item.file} · {fileDate(item.deleted)}
                </small>
              </div>
              <button type="button" aria-label={`Restaurar ${item.title}`} onClick={() => onRestore(item.trash)}>
                <Restore />
                {" Restaurar"}
              </button>
            </div>
          ))}
        </div>
      )}
    </>
  );
}

export interface HymnListPaneProps {
  section: Exclude<Section, "settings">;
  query: string;
  visibleHymns: readonly HymnRecord[];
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

/** The middle column: search field, one row per visible hymn, and the resizer on its right edge. */
export function HymnListPane(props: HymnListPaneProps) {
  const { section, query, visibleHymns, waitingRows, selectedId, history, service, clock, navCollapsed, resizing, typeToSearch } = props;
  const { selectedFile, ownList, onNewHymn, onRestore, onQuery, onOpen, onShow, onResizing, onListWidth } = props;
  const { onImport, onExportAll, onSaveService, onOpenService, notes } = props;
  const [importMenu, setImportMenu] = useState(false);
  const mine = section === "mine";
  const list = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const { drawn, placeholderHeight: later, reveal, onScroll } = useFirstFrameRows(visibleHymns, list);
  const placeholderHeight = later + waitingRows * ROW_HEIGHT;
  const { onSearchKeyDown, onListKeyDown } = useListKeys({ list, input, visibleHymns, query, typeToSearch, reveal, onQuery, onOpen, onShow });
  const inService = section === "service";
  const { drag, press } = useRowDrag(list, service.drop);
  const drawnHymns = drawn < visibleHymns.length ? visibleHymns.slice(0, drawn) : visibleHymns;
  // The shell hands a new onOpen at every render. The rows get one that stays and calls the latest,
  // so that a keystroke redraws only the rows that come, go or change (HymnRow skips the others).
  const onOpenRef = useRef(onOpen);
  useLayoutEffect(() => {
    onOpenRef.current = onOpen;
  });
  const openRow = useCallback((hymn: HymnRecord) => onOpenRef.current(hymn), []);
  // A moved row is taken out of the document and put back, which drops the focus: the control that
  // had it gets it back, so that a second Alt+↓ or a second press of "Descer" moves the same hymn.
  const refocusRef = useRef<{ id: number; label: string | null } | undefined>(undefined);

  const move = (id: number, step: -1 | 1) => {
    // A hymn already at that end stays, and nothing is redrawn to hand the focus back.
    const to = service.position(id) + step;
    if (to < 1 || to > service.listed.length) return;
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && list.current?.contains(focused)) {
      refocusRef.current = { id, label: focused.getAttribute("aria-label") };
    }
    service.moveBy(id, step);
  };

  useLayoutEffect(() => {
    const target = refocusRef.current;
    if (!target || !list.current) return;
    refocusRef.current = undefined;
    const item = list.current.querySelector(`[data-hymn-id="${target.id}"]`);
    const control = target.label ? item?.querySelector<HTMLButtonElement>(`[aria-label="${target.label}"]`) : null;
    const focus = control && !control.disabled ? control : item?.querySelector<HTMLButtonElement>(".hymn-sidebar-item");
    focus?.focus();
    focus?.scrollIntoView({ block: "nearest" });
  });

  // Alt+↑ and Alt+↓ move the selected hymn while the order is shown, wherever the focus is but in
  // the search field, where the keys belong to the text. The listener follows the selection in the
  // same commit: a key pressed right after the click that selected a hymn already moves it.
  useLayoutEffect(() => {
    if (!inService || selectedId === undefined || service.position(selectedId) === 0) return;
    const listener = (event: KeyboardEvent) => {
      if (!event.altKey || (event.key !== "ArrowUp" && event.key !== "ArrowDown")) return;
      if (event.target instanceof HTMLInputElement) return;
      event.preventDefault();
      move(selectedId, event.key === "ArrowUp" ? -1 : 1);
    };
    window.addEventListener("keydown", listener);
    return () => window.removeEventListener("keydown", listener);
  });

  // The window-wide listeners exist only while a drag is under way, from the commit that starts
  // it: a move or a release right after the press must find them (a release missed would leave
  // the list following the pointer with no button held).
  useLayoutEffect(() => {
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
            ref={input}
            type="text"
            placeholder="Pesquise por título ou número..."
            value={query}
            onInput={(event) => onQuery(event.currentTarget.value)}
            onKeyDown={onSearchKeyDown}
          />
        </div>
      </div>
      {inService && <ServiceBar service={service} />}
      {inService && (onSaveService || onOpenService) && (
        <div class="service-file-bar">
          {onSaveService && (
            <button type="button" onClick={onSaveService} disabled={service.listed.length === 0}>
              <Save />
              {" Guardar culto…"}
            </button>
          )}
          {onOpenService && (
            <button type="button" onClick={onOpenService}>
              <FolderOpen />
              {" Abrir culto…"}
            </button>
          )}
        </div>
      )}
      {mine && (
        <div class="own-bar">
          <button type="button" class="own-new" onClick={onNewHymn}>
            <Plus />
            {" Novo hino"}
          </button>
          {onImport && (
            <div class="own-menu">
              <button
                type="button"
                class="own-new"
                aria-haspopup="menu"
                aria-expanded={importMenu ? "true" : "false"}
                onClick={() => setImportMenu((open) => !open)}
              >
                <Download />
                {" Importar…"}
              </button>
              {importMenu && (
                <div class="own-menu-list" role="menu">
                  <button
                    type="button"
                    role="menuitem"
                    onClick={() => {
                      setImportMenu(false);
                      onImport("files");
                    }}
                  >
                    <Files />
                    Ficheiros…
                  </button>
                  <button
                    type="button"
                    role="menuitem"
                    onClick={() => {
                      setImportMenu(false);
                      onImport("folder");
                    }}
                  >
                    <FolderOpen />
                    Uma pasta…
                  </button>
                </div>
              )}
            </div>
          )}
          {onExportAll && ownList.hymns.length > 0 && (
            <button type="button" class="own-new" onClick={onExportAll}>
              <Upload />
              {" Exportar…"}
            </button>
          )}
        </div>
      )}
      {(mine || inService) && notes}
      <div ref={list} class={drag?.moving ? "hymn-sidebar-list dragging-row" : "hymn-sidebar-list"} onKeyDown={onListKeyDown} onScroll={onScroll}>
        {inService
          ? drawnHymns.map((hymn) => (
              <ServiceRow
                key={hymn.id}
                hymn={hymn}
                position={service.position(hymn.id)}
                count={service.listed.length}
                selected={hymn.id === selectedId}
                dragging={drag?.moving === true && drag.id === hymn.id}
                drop={drag?.moving && drag.anchor === hymn.id ? drag.side : undefined}
                onOpen={onOpen}
                onMove={move}
                onPressRow={press}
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
        {placeholderHeight > 0 && <div class="hymn-sidebar-later" style={{ height: `${placeholderHeight}px` }} />}
        {inService && service.listed.length === 0 ? (
          <p class="hymn-sidebar-empty">{EMPTY_SERVICE_TEXT}</p>
        ) : mine && ownList.hymns.length === 0 ? (
          <p class="hymn-sidebar-empty">{EMPTY_OWN_TEXT}</p>
        ) : (
          visibleHymns.length === 0 && <p class="hymn-sidebar-empty">No hymns found.</p>
        )}
        {mine && <OwnFolderNotes ownList={ownList} onRestore={onRestore} />}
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
