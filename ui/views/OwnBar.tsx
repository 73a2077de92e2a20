import { Download, Files, FolderOpen, Plus, Upload } from "../icons";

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

/** The bar of "Meus hinos": "Novo hino", the "Importar…" menu and "Exportar…". */
export function OwnBar({ onNewHymn, onImport, onExportAll, importMenu, onImportMenu }: OwnBarProps) {
  const choose = (what: "files" | "folder") => {
    onImportMenu(false);
    onImport?.(what);
  };
  return (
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
            onClick={() => onImportMenu(!importMenu)}
          >
            <Download />
            {" Importar…"}
          </button>
          {importMenu && (
            <div class="own-menu-list" role="menu">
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
