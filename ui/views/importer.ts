// The import of song files while the program runs, loaded the first time it is used: the shared
// readers and the conversion live in this chunk, not in the start script. Each file is read on
// its own and each song saved on its own, so that a bad file never stops the others, and one the
// host refuses leaves nothing half written.

import { readSongFile } from "../../song-files/index.ts";
import type { HymnRecord, OwnHymn, OwnHymnEntry } from "../catalogue";
import { REFUSAL_REASON, SKIPPED_REASON, hymnKey, recordKeys, songToOwnHymn } from "../catalogue/imported";
import { savingRefusalText, type ChosenFiles } from "../host/bridge";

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
}

/** Saves a hymn (over `handle`, or as a new file); rejects with the host's reason. */
export type SaveHymn = (handle: number | null, hymn: OwnHymn) => Promise<unknown>;

export async function importFiles(
  chosen: ChosenFiles,
  existing: readonly HymnRecord[],
  own: readonly OwnHymnEntry[],
  save: SaveHymn,
): Promise<ImportOutcome> {
  const refused: { file: string; reason: string }[] = chosen.skipped.map((file) => ({
    file: file.name,
    reason: SKIPPED_REASON[file.reason] ?? SKIPPED_REASON.unreadable!,
  }));
  const duplicates: HeldSong[] = [];
  const conflicts: HeldSong[] = [];
  const keys = new Map([...recordKeys(existing)].map(([key, record]) => [key, record.title]));
  const identities = new Set<string>();
  let imported = 0;
  for (const file of chosen.files) {
    let reading;
    try {
      reading = readSongFile(file.name, file.bytes);
    } catch {
      refused.push({ file: file.name, reason: "não foi possível ler o ficheiro" });
      continue;
    }
    if ("refused" in reading) {
      refused.push({ file: file.name, reason: REFUSAL_REASON[reading.refused] });
      continue;
    }
    for (const song of reading.songs) {
      const made = songToOwnHymn(song, file.name);
      if ("refused" in made) {
        refused.push({ file: file.name, reason: made.refused });
        continue;
      }
      let { hymn } = made;
      const key = hymnKey(hymn);
      const same = hymn.identity === "" ? undefined : own.find((entry) => entry.hymn.identity === hymn.identity);
      if (same) {
        conflicts.push({ file: file.name, hymn, like: same.hymn.title, handle: same.handle });
        continue;
      }
      const like = keys.get(key);
      if (like !== undefined) {
        duplicates.push({ file: file.name, hymn, like });
        continue;
      }
      // Two songs of one identity in one import: the second is a copy, with an identity of its own.
      if (hymn.identity !== "" && identities.has(hymn.identity)) hymn = { ...hymn, identity: "" };
      try {
        await save(null, hymn);
      } catch (error) {
        refused.push({ file: file.name, reason: savingRefusalText(error) });
        continue;
      }
      imported++;
      keys.set(key, hymn.title);
      if (hymn.identity !== "") identities.add(hymn.identity);
    }
  }
  return { imported, refused, duplicates, conflicts };
}
