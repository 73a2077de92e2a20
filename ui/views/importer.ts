// An import of song files while the program runs. The files are read elsewhere (the import's
// worker, see importWorker.ts), each on its own, so a bad file never stops the others; here the
// songs that come back are checked against the hymns already here and saved one by one as they
// come, a few at a time, so that one the host refuses leaves nothing half written. It can be
// cancelled: nothing more is asked of the host, the saves already asked for finish, and the
// outcome counts exactly the songs that were saved.

import type { HymnRecord, OwnHymn, OwnHymnEntry } from "../catalogue";
import { SKIPPED_REASON, recordKeys } from "../catalogue/imported";
import { savingRefusalText, type ChosenFiles } from "../host/bridge";
import type { ReadFiles } from "./importReading";

export type { ReadFiles } from "./importReading";

/** A song held back for the user to decide on. */
export interface HeldSong {
  /** The file it came from, shown as text. */
  readonly file: string;
  readonly hymn: OwnHymn;
  /** The title of the hymn already here. */
  readonly like: string;
  /** For a song whose identity an own hymn here has: that hymn's file, which "Substituir" writes over. */
  readonly handle?: number;
}

export interface ImportOutcome {
  readonly imported: number;
  readonly refused: readonly { readonly file: string; readonly reason: string }[];
  /** Same title and first line as a hymn here: "Importar mesmo assim". */
  readonly duplicates: readonly HeldSong[];
  /** The identity of an own hymn here: "Substituir" or "Manter os dois". */
  readonly conflicts: readonly HeldSong[];
  /** Set when "Cancelar" stopped it: how many files were not (or not wholly) imported. */
  readonly cancelled?: { readonly unfinished: number };
}

/** Saves a hymn (over `handle`, or as a new file); rejects with the host's reason. */
export type SaveHymn = (handle: number | null, hymn: OwnHymn) => Promise<unknown>;

/** How far an import has come: files whose every song is settled, and songs saved. */
export interface ImportProgress {
  readonly settled: number;
  readonly files: number;
  readonly imported: number;
}

export interface ImportJob {
  /** Resolves to what the import came to, cancelled or not. */
  readonly outcome: Promise<ImportOutcome>;
  /** "Cancelar": reads and saves nothing more; the outcome comes once the saves under way have. */
  readonly cancel: () => void;
  readonly progress: () => ImportProgress;
  /** Calls `listener` after every change of the progress, until the returned function is called. */
  readonly onProgress: (listener: () => void) => () => void;
}

export interface ImportRequest {
  readonly chosen: ChosenFiles;
  /** Every hymn here, which a song is checked against for duplicates. */
  readonly existing: readonly HymnRecord[];
  /** The own hymns' entries, whose identities a song may share. */
  readonly own: readonly OwnHymnEntry[];
  readonly save: SaveHymn;
  readonly read: ReadFiles;
  /**
   * Saves asked of the host at once while its saves are quick. The host answers one message after
   * the other, on the thread that also puts the window's frames on the screen: a second save keeps
   * it from waiting for the page between saves, but a frame then waits for both.
   */
  readonly concurrency?: number;
  /** A save whose round trip took this long or longer (ms) makes the next ones go one at a time. */
  readonly slowSaveMs?: number;
  /** The clock the round trips are timed by. */
  readonly now?: () => number;
}

/** A song waiting to be saved, and where it stands in the files, for the summary's order. */
interface Pending {
  readonly file: number;
  readonly song: number;
  readonly hymn: OwnHymn;
  readonly key: string;
}

type Placed<T> = { readonly at: readonly [number, number]; readonly item: T };

const inOrder = <T>(list: Placed<T>[]): T[] =>
  list.sort((a, b) => a.at[0] - b.at[0] || a.at[1] - b.at[1]).map(({ item }) => item);

export function startImport({ chosen, existing, own, save, read, concurrency = 2, slowSaveMs = 40, now = () => performance.now() }: ImportRequest): ImportJob {
  const skipped = chosen.skipped.map((file) => ({ file: file.name, reason: SKIPPED_REASON[file.reason] ?? SKIPPED_REASON.unreadable! }));
  const refused: Placed<{ file: string; reason: string }>[] = [];
  const duplicates: Placed<HeldSong>[] = [];
  const conflicts: Placed<HeldSong>[] = [];
  const titles = new Map([...recordKeys(existing)].map(([key, record]) => [key, record.title]));
  const ownByIdentity = new Map<string, OwnHymnEntry>();
  for (const entry of own) if (entry.hymn.identity !== "" && !ownByIdentity.has(entry.hymn.identity)) ownByIdentity.set(entry.hymn.identity, entry);
  // A key or an identity a save of this import has claimed: resolves to whether it was saved.
  const claimedKeys = new Map<string, Promise<boolean>>();
  const claimedIdentities = new Map<string, Promise<boolean>>();
  const files = chosen.files;
  // Per file: songs not yet settled, or -1 until its result has come.
  const open = files.map(() => -1);
  let settledFiles = 0;
  let imported = 0;
  let cancelled = false;
  let readingOver = false;
  const queue: Pending[] = [];
  let running = 0;
  const listeners = new Set<() => void>();
  const changed = () => {
    for (const listener of listeners) listener();
  };
  let finish: (outcome: ImportOutcome) => void = () => undefined;
  const outcome = new Promise<ImportOutcome>((resolve) => (finish = resolve));
  let finished = false;

  const settleSong = (file: number) => {
    if (--open[file]! === 0) settledFiles++;
    changed();
  };
  const maybeFinish = () => {
    if (finished || running > 0 || (!cancelled && (!readingOver || queue.length > 0))) return;
    finished = true;
    const result: ImportOutcome = {
      imported,
      refused: [...skipped, ...inOrder(refused)],
      duplicates: inOrder(duplicates),
      conflicts: inOrder(conflicts),
    };
    finish(cancelled ? { ...result, cancelled: { unfinished: files.length - settledFiles } } : result);
  };

  const saveOne = async ({ file, song, hymn: read, key }: Pending): Promise<void> => {
    const name = files[file]!.name;
    let hymn = read;
    const same = hymn.identity === "" ? undefined : ownByIdentity.get(hymn.identity);
    if (same) {
      conflicts.push({ at: [file, song], item: { file: name, hymn, like: same.hymn.title, handle: same.handle } });
      return;
    }
    // A song of the same key earlier in this import: held back if that one was kept.
    if (await claimedKeys.get(key)) {
      duplicates.push({ at: [file, song], item: { file: name, hymn, like: titles.get(key) ?? hymn.title } });
      return;
    }
    const like = titles.get(key);
    if (like !== undefined) {
      duplicates.push({ at: [file, song], item: { file: name, hymn, like } });
      return;
    }
    // Two songs of one identity in one import: the second is a copy, with an identity of its own.
    if (hymn.identity !== "" && (await claimedIdentities.get(hymn.identity))) hymn = { ...hymn, identity: "" };
    if (cancelled) return;
    const asked = now();
    const saving = save(null, hymn).then(
      () => true,
      (error: unknown) => {
        refused.push({ at: [file, song], item: { file: name, reason: savingRefusalText(error) } });
        return false;
      },
    );
    claimedKeys.set(key, saving);
    if (hymn.identity !== "") claimedIdentities.set(hymn.identity, saving);
    const kept = await saving;
    slow = now() - asked >= slowSaveMs;
    if (kept) {
      imported++;
      titles.set(key, hymn.title);
    }
  };

  // The host's saves grow slower as its folder grows (it reads the folder again after each): once
  // one is slow, one at a time, so that a frame waits for one save at most.
  let slow = false;
  const pump = () => {
    while (!cancelled && running < (slow ? 1 : concurrency) && queue.length > 0) {
      const next = queue.shift()!;
      running++;
      void saveOne(next).finally(() => {
        running--;
        settleSong(next.file);
        pump();
        maybeFinish();
      });
    }
  };

  const reading = read(files, (index, result) => {
    if (cancelled) return;
    const name = files[index]!.name;
    if ("refused" in result) {
      refused.push({ at: [index, 0], item: { file: name, reason: result.refused } });
      open[index] = 0;
      settledFiles++;
      changed();
      return;
    }
    open[index] = result.songs.length;
    if (result.songs.length === 0) settledFiles++;
    result.songs.forEach((song, at) => {
      if ("refused" in song) {
        refused.push({ at: [index, at], item: { file: name, reason: song.refused } });
        settleSong(index);
      } else {
        queue.push({ file: index, song: at, hymn: song.hymn, key: song.key });
      }
    });
    changed();
    pump();
  });
  reading.done.then(
    () => {
      readingOver = true;
      maybeFinish();
    },
    () => {
      // The reading failed as a whole (no worker, no reader): the files it never handed over are refused.
      readingOver = true;
      files.forEach((file, index) => {
        if (open[index] !== -1) return;
        refused.push({ at: [index, 0], item: { file: file.name, reason: "não foi possível ler o ficheiro" } });
        open[index] = 0;
        settledFiles++;
      });
      changed();
      maybeFinish();
    },
  );

  return {
    outcome,
    cancel: () => {
      if (cancelled || finished) return;
      cancelled = true;
      reading.stop();
      queue.length = 0;
      changed();
      maybeFinish();
    },
    progress: () => ({ settled: settledFiles, files: files.length, imported }),
    onProgress: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** Imports `chosen` to the end: the outcome, once every song is settled. */
export function importFiles(
  chosen: ChosenFiles,
  existing: readonly HymnRecord[],
  own: readonly OwnHymnEntry[],
  save: SaveHymn,
  read: ReadFiles,
): Promise<ImportOutcome> {
  return startImport({ chosen, existing, own, save, read }).outcome;
}
