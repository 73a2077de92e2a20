// The files outside the data folder, as the page asks the host for them: the desktop's file
// dialogs and the files dropped on a window, read by the host within bounds, and what the host
// wrote where the user chose. The page never names a path. Without a host nothing is chosen.
import { ask, hasHost, isCount, isString, isStrings } from "./channel";

/** A file the user handed over (chosen or dropped), as the host read it. */
export interface ChosenFile {
  /** For display only: the file's name, with the folders below the one chosen. */
  readonly name: string;
  readonly bytes: Uint8Array;
}

/** A file the host found but did not read: "too-large", "unreadable" or "too-many". */
export interface SkippedFile {
  readonly name: string;
  readonly reason: string;
}

export interface ChosenFiles {
  readonly files: readonly ChosenFile[];
  readonly skipped: readonly SkippedFile[];
}

function fromBase64(text: string): Uint8Array | null {
  try {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  } catch {
    return null;
  }
}

/** Reads the host's reply to a choice of files; anything malformed is left out. */
export function chosenFiles(value: unknown): ChosenFiles {
  const v = value as { files?: unknown; skipped?: unknown } | null;
  const items = (list: unknown): unknown[] => (Array.isArray(list) ? list : []);
  const files = items(v?.files).flatMap((item): ChosenFile[] => {
    const f = item as { name?: unknown; data?: unknown } | null;
    const bytes = isString(f?.data) ? fromBase64(f.data) : null;
    return f && isString(f.name) && bytes ? [{ name: f.name, bytes }] : [];
  });
  const skipped = items(v?.skipped).flatMap((item): SkippedFile[] => {
    const f = item as { name?: unknown; reason?: unknown } | null;
    return f && isString(f.name) && isString(f.reason) ? [{ name: f.name, reason: f.reason }] : [];
  });
  return { files, skipped };
}

const NOTHING_CHOSEN: ChosenFiles = { files: [], skipped: [] };

/** "Importar…": the desktop's file chooser for several song files, or for one folder; nothing chosen without a host. */
export async function chooseImport(what: "files" | "folder"): Promise<ChosenFiles> {
  if (!hasHost()) return NOTHING_CHOSEN;
  return chosenFiles(await ask({ type: "choose-import", what }));
}

/** The files just dropped on this window, which the host kept from the drop itself. */
export async function importDropped(): Promise<ChosenFiles> {
  if (!hasHost()) return NOTHING_CHOSEN;
  return chosenFiles(await ask({ type: "import-dropped" }));
}

/** What an export came to: files written, where, and the titles that could not be. */
export interface Exported {
  readonly exported: number;
  readonly place: string;
  readonly failed: readonly string[];
}

export function exportedReply(value: unknown): Exported {
  const v = value as { exported?: unknown; place?: unknown; failed?: unknown } | null;
  return {
    exported: isCount(v?.exported) ? v.exported : 0,
    place: isString(v?.place) ? v.place : "",
    failed: isStrings(v?.failed) ? v.failed : [],
  };
}

/** "Exportar…" on an own hymn: its file, where the user says. */
export async function exportOwnHymn(handle: number): Promise<Exported> {
  return exportedReply(await ask({ type: "export-hymn", handle }));
}

/** "Exportar…" in "Meus hinos": every own hymn into a folder the user chooses. */
export async function exportOwnHymns(): Promise<Exported> {
  return exportedReply(await ask({ type: "export-hymns" }));
}

/** "Guardar culto…": the order's file, where the user says; `saved` is false when the user cancelled. */
export async function saveServiceFile(text: string): Promise<{ saved: boolean; place: string }> {
  const reply = (await ask({ type: "save-service", text })) as { saved?: unknown; place?: unknown } | null;
  return reply?.saved === true && isString(reply.place) ? { saved: true, place: reply.place } : { saved: false, place: "" };
}

/** "Abrir culto…": the file the user chose; none when cancelled. */
export async function openServiceFile(): Promise<ChosenFiles> {
  return chosenFiles(await ask({ type: "open-service" }));
}
