/**
 * The song import in the real window (the test host under WebDriver, the product's renderer, no
 * network): a folder of 2,000 generated songs (OpenLyrics, ChordPro and plain text files, as many
 * as the host reads in one choice, tests/window/support/song-folder.ts) imported through "Meus
 * hinos", "Importar…", "Uma pasta…" into an empty data folder.
 *
 *   - total: from the press on "Uma pasta…" to the summary in the window (the host's reading of
 *     the folder, the worker's reading of the songs, and every save);
 *   - frames: the gaps between the window's frames over that time (requestAnimationFrame in the
 *     page, which WebKitGTK runs once per frame it shows), p50, p95 and the longest, and how many
 *     were over 100 ms;
 *   - saves: each `save-hymn` round trip from the page, over the first and the last tenth of the
 *     import, which shows what a save costs the host as its folder grows;
 *   - the songs the summary reports against the files in hymns/ afterwards.
 *
 * It only reports: no figure makes it fail.
 */
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { HYMN_COUNT, startLibrary, waitForView } from "../../tests/webdriver/library-page";
import { importRecord, importedCount, startFolderImport } from "../../tests/webdriver/import-page";
import { testHostPath } from "../../tests/window/support/app";
import { DesktopSession } from "../../tests/window/support/desktop-session";
import { hymnsFolder } from "../../tests/window/support/own-hymn-files";
import { writeSongFolder } from "../../tests/window/support/song-folder";
import { format, percentile } from "../stats";

export const IMPORT_SONGS = 2000;
export const SONG_IMPORT_GOAL_MS = 30_000;
export const SONG_IMPORT_FRAME_GOAL_MS = 100;
/** How long the import may take before the bench gives up on it. */
const IMPORT_TIMEOUT_MS = 15 * 60_000;

export interface ImportFigures {
  songs: number;
  files: number;
  totalMs: number;
  /** Gaps between the window's frames while the import ran, ms. */
  frameGaps: number[];
  /** The longest gaps, each with when it ended, ms after the press. */
  longest: { gap: number; at: number }[];
  /** Save round trips, ms, in the order asked. */
  saves: number[];
  /** From the press to the first save asked: the host's reading of the folder, the worker's start and first file. */
  firstSaveMs: number;
  reported: number;
  heading: string;
  onDisk: number;
}

export async function measureImport(songs: number): Promise<ImportFigures | undefined> {
  const session = await DesktopSession.start();
  try {
    const folder = writeSongFolder(join(session.root, "cancoes"), songs);
    const chooser = session.writeFile("chooser.txt", `${folder.folder}\n`);
    const app = await startLibrary(session, { env: { ORVANEL_TEST_CHOOSER: chooser } }).catch((error: Error) => {
      console.error(`bench:import: ${error.message} (is ${testHostPath} built? \`make build\`)`);
      process.exitCode = 1;
      return undefined;
    });
    if (!app) return undefined;
    try {
      const { driver } = app;
      await waitForView(driver, "the library", (view) => view.rowNumbers.length === HYMN_COUNT);
      await driver.manage().setTimeouts({ script: 60_000 });
      await startFolderImport(driver);
      const record = await importRecord(driver, IMPORT_TIMEOUT_MS);
      const during = record.frames.filter((time) => time >= record.started && time <= record.ended + 200);
      const frameGaps = during.slice(1).map((time, i) => time - during[i]!);
      const longest = during
        .slice(1)
        .map((time, i) => ({ gap: time - during[i]!, at: time - record.started }))
        .sort((a, b) => b.gap - a.gap)
        .slice(0, 3);
      const onDisk = readdirSync(hymnsFolder(session.dataHome)).filter((name) => name.endsWith(".xml")).length;
      return {
        songs: folder.songs,
        files: folder.files,
        totalMs: record.ended - record.started,
        frameGaps,
        longest,
        saves: record.saves.map((save) => save.replied - save.asked),
        firstSaveMs: (record.saves[0]?.asked ?? NaN) - record.started,
        reported: importedCount(record.heading),
        heading: record.heading,
        onDisk,
      };
    } finally {
      await app.dispose();
    }
  } finally {
    await session.dispose();
  }
}

const three = (values: number[]) => `${format(percentile(values, 50), 1)} / ${format(percentile(values, 95), 1)} / ${format(percentile(values, 100), 1)}`;

/**
 * The save round trips of the first and the last tenth, p50 / p95 / worst, and how much longer a
 * save took for every 100 hymns already in the folder (from the two tenths' medians).
 */
export function saveTenths(saves: number[]): { first: string; last: string; per100: number; sum: number } {
  const tenth = Math.max(1, Math.floor(saves.length / 10));
  const [first, last] = [saves.slice(0, tenth), saves.slice(-tenth)];
  const per100 = ((percentile(last, 50) - percentile(first, 50)) / Math.max(1, saves.length - tenth)) * 100;
  return { first: three(first), last: three(last), per100, sum: saves.reduce((a, b) => a + b, 0) };
}

export async function runImportBench(songs: number): Promise<void> {
  const measured = await measureImport(songs);
  if (!measured) return;
  const { frameGaps, saves } = measured;
  const over = frameGaps.filter((gap) => gap > SONG_IMPORT_FRAME_GOAL_MS).length;
  const tenths = saveTenths(saves);
  console.log(`Import of ${measured.songs} songs in ${measured.files} files in the real window; ms.`);
  console.log(`total, "Uma pasta…" -> summary shown: ${format(measured.totalMs)} ms (${format(measured.totalMs / Math.max(1, measured.reported), 1)} ms a song)`);
  console.log(`frame gaps while it ran (${frameGaps.length}), p50 / p95 / worst: ${three(frameGaps)}; ${over} over ${SONG_IMPORT_FRAME_GOAL_MS} ms`);
  console.log(`  the longest: ${measured.longest.map(({ gap, at }) => `${format(gap)} ms at ${format(at / 1000, 1)} s`).join(", ")}`);
  console.log(`first save asked ${format(measured.firstSaveMs)} ms after the press (the host reads the folder, the worker starts)`);
  console.log(`save round trips (${saves.length}), p50 / p95 / worst: first tenth ${tenths.first}; last tenth ${tenths.last}`);
  console.log(
    `  a save takes ${format(tenths.per100, 1)} ms longer for every 100 hymns already in the folder (the host reads only the file saved, so the folder's size should not show); ` +
      `the round trips add up to ${format(tenths.sum / 1000, 1)} s`,
  );
  console.log(`songs: ${measured.reported} reported ("${measured.heading}"), ${measured.onDisk} files in hymns/, ${measured.songs} in the folder`);
  console.log(
    `goals: under ${SONG_IMPORT_GOAL_MS / 1000} s: ${measured.totalMs < SONG_IMPORT_GOAL_MS ? "yes" : "no"}; no frame over ${SONG_IMPORT_FRAME_GOAL_MS} ms: ${over === 0 ? "yes" : "no"}; ` +
      `reported = on disk: ${measured.reported === measured.onDisk ? "yes" : "no"}`,
  );
}
