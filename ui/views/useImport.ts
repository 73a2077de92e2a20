import { useRef, useState } from "preact/hooks";
import type { HymnRecord, OwnHymn, OwnHymnEntry } from "../catalogue";
import { chooseImport, importDropped, saveOwnHymn, savingRefusalText, type ChosenFiles } from "../host/bridge";
import { sectionsPart } from "../parts";
import type { FileNoticeValue } from "./FileNotice";
import type { HeldSong, ImportJob, ImportOutcome } from "./importer";
import type * as SectionViews from "./sectionViews";
import { useFileDrops } from "./useFileDrops";

/** The import of song files: what the last one came to, and how the user settles what it held back. */
export interface SongImport {
  /** The import under way, with its progress and "Cancelar"; undefined when none is. */
  readonly running: ImportJob | undefined;
  /** What the last import came to, shown in "Meus hinos" until dismissed. */
  readonly outcome: ImportOutcome | undefined;
  /** "Importar…": the file chooser for several files, or for a folder. */
  readonly choose: (what: "files" | "folder") => void;
  /** "Importar mesmo assim" on a duplicate. */
  readonly importAnyway: (song: HeldSong) => void;
  /** "Substituir": the song over the hymn of its identity. */
  readonly replace: (song: HeldSong) => void;
  /** "Manter os dois": the song as a copy with an identity of its own. */
  readonly keepBoth: (song: HeldSong) => void;
  readonly dismiss: () => void;
}

export interface SongImportInputs {
  /** Every hymn here, which a song is checked against for duplicates. */
  readonly hymns: readonly HymnRecord[];
  /** The own hymns' entries, whose identities a song may share. */
  readonly ownEntries: readonly OwnHymnEntry[];
  /** Called as an import starts, before its files are read: the shell shows "Meus hinos". */
  readonly onStart: () => void;
  /** The store numbers of the songs just saved, which the host's news of each save lists. */
  readonly onImported: (ids: readonly number[]) => void;
  /** Whether files dropped on the window are songs; not while the Bible section takes them. */
  readonly takesDrops?: boolean;
  readonly notify: (notice: FileNoticeValue) => void;
}

/**
 * Imports files the user chose or dropped on the window. The files are read by the import's
 * worker, which is started (and its script loaded) each time something is imported, so the
 * window's thread only saves the songs. A drop is seen by the page, which asks the host for the
 * files it took from the drop itself. One import at a time.
 */
export function useImport({ hymns, ownEntries, onStart, onImported, notify, takesDrops = true }: SongImportInputs): SongImport {
  const [outcome, setOutcome] = useState<ImportOutcome | undefined>(undefined);
  const [running, setRunning] = useState<ImportJob | undefined>(undefined);
  // The drop handler is an earlier render's: it learns of an import under way from here.
  const underWayRef = useRef<ImportJob | undefined>(undefined);

  // The import's own code comes with the part that "Meus hinos", where it shows, is drawn with.
  const run = (chosen: ChosenFiles) => sectionsPart.load().then((views) => runWith(views, chosen));
  const runWith = async ({ startImport, readInWorker }: typeof SectionViews, chosen: ChosenFiles) => {
    if (chosen.files.length === 0 && chosen.skipped.length === 0) return;
    if (underWayRef.current) {
      notify({ text: "Já está a decorrer uma importação: espere que acabe, ou cancele-a." });
      return;
    }
    onStart();
    // Each song saved comes into the list with the host's news of it.
    const saved: number[] = [];
    const save = (handle: number | null, hymn: OwnHymn) =>
      saveOwnHymn(handle, hymn).then((made) => {
        saved.push(made.id);
        return made;
      });
    const job = startImport({ chosen, existing: hymns, own: ownEntries, save, read: readInWorker });
    underWayRef.current = job;
    setOutcome(undefined);
    setRunning(job);
    const came = await job.outcome;
    underWayRef.current = undefined;
    setRunning(undefined);
    setOutcome(came);
    if (saved.length > 0) onImported(saved);
  };

  // Each drop is checked by this render's import, against the hymns of now.
  useFileDrops(takesDrops, () => void importDropped().then(run, () => undefined));

  /** Saves a held song and takes it off the outcome: counted as imported, or refused with the host's reason. */
  const settle = (song: HeldSong, handle: number | null, hymn: OwnHymn) => {
    const without = (current: ImportOutcome) => ({
      ...current,
      duplicates: current.duplicates.filter((held) => held !== song),
      conflicts: current.conflicts.filter((held) => held !== song),
    });
    saveOwnHymn(handle, hymn).then(
      ({ id }) => {
        setOutcome((current) => current && { ...without(current), imported: current.imported + 1 });
        onImported([id]);
      },
      (error: unknown) =>
        setOutcome((current) => current && { ...without(current), refused: [...current.refused, { file: song.file, reason: savingRefusalText(error) }] }),
    );
  };

  return {
    running,
    outcome,
    choose: (what) => {
      chooseImport(what)
        .then(run)
        .catch(() => notify({ text: "Não foi possível importar." }));
    },
    importAnyway: (song) => settle(song, null, song.hymn),
    replace: (song) => settle(song, song.handle ?? null, song.hymn),
    keepBoth: (song) => settle(song, null, { ...song.hymn, identity: "" }),
    dismiss: () => setOutcome(undefined),
  };
}
