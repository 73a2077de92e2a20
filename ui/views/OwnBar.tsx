import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { Upload } from "../icons";
import { Download, Files, FolderOpen, Plus } from "../icons/later";

export interface OwnBarProps {
  onNewHymn: () => void;
  /** "Importar…": the file chooser for several files, or for a folder. */
  onImport?: (what: "files" | "folder") => void;
  /** "Exportar…": every own hymn into a folder; offered while there is one. */
  onExportAll?: () => void;
  /**
   * Whether the "Importar…" menu is open. The list pane holds it, so that the menu is as it was
   * left when "Meus hinos" is shown again.
   */
  importMenu: boolean;
  onImportMenu: (open: boolean) => void;
}

/** The margin the "Importar…" menu keeps from the window's edges. */
const MENU_MARGIN = 8;

/**
 * The bar of "Meus hinos": "Novo hino", the "Importar…" menu and "Exportar…".
 *
 * The menu is placed on the window, under its button, rather than in the list pane, which clips
 * what reaches past its edge: a narrow pane would cut the menu in two. A press outside it closes it
 * (Escape too, through the pane's keys), and so does a change of the window's size.
 */
export function OwnBar({ onNewHymn, onImport, onExportAll, importMenu, onImportMenu }: OwnBarProps) {
  const menuButton = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLDivElement>(null);
  const choose = (what: "files" | "folder") => {
    onImportMenu(false);
    onImport?.(what);
  };

  // Where the open menu stands on the window; measured once it is drawn, before it is painted.
  const [place, setPlace] = useState<{ left: number; top: number } | undefined>(undefined);
  useLayoutEffect(() => {
    const list = menu.current;
    const button = menuButton.current;
    if (!importMenu || !list || !button) {
      setPlace(undefined);
      return;
    }
    const at = button.getBoundingClientRect();
    const left = Math.min(at.left, window.innerWidth - list.offsetWidth - MENU_MARGIN);
    setPlace({ left: Math.max(MENU_MARGIN, left), top: at.bottom + 4 });
  }, [importMenu]);

  useLayoutEffect(() => {
    if (!importMenu) return;
    const press = (event: PointerEvent) => {
      const target = event.target instanceof Node ? event.target : null;
      if (!menu.current?.contains(target) && !menuButton.current?.contains(target)) onImportMenu(false);
    };
    const resize = () => onImportMenu(false);
    document.addEventListener("pointerdown", press, true);
    window.addEventListener("resize", resize);
    return () => {
      document.removeEventListener("pointerdown", press, true);
      window.removeEventListener("resize", resize);
    };
  }, [importMenu, onImportMenu]);
  return (
    <div class="own-bar">
      <button type="button" class="own-new" onClick={onNewHymn}>
        <Plus />
        {" Novo hino"}
      </button>
      {onImport && (
        <div class="own-menu">
          <button
            ref={menuButton}
            type="button"
            class="own-new"
            aria-haspopup="menu"
            aria-expanded={importMenu ? "true" : "false"}
            onClick={() => onImportMenu(!importMenu)}
          >
            <Download />
            {" Importar…"}
          </button>
          {importMenu && (
            <div
              ref={menu}
              class="own-menu-list"
              role="menu"
              style={place ? { left: `${place.left}px`, top: `${place.top}px` } : { visibility: "hidden" }}
            >
              <button type="button" role="menuitem" onClick={() => choose("files")}>
                <Files />
                Ficheiros…
              </button>
              <button type="button" role="menuitem" onClick={() => choose("folder")}>
                <FolderOpen />
                Uma pasta…
              </button>
            </div>
          )}
        </div>
      )}
      {onExportAll && (
        <button type="button" class="own-new" onClick={onExportAll}>
          <Upload />
          {" Exportar…"}
        </button>
      )}
    </div>
  );
}
