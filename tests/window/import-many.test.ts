// A folder of a few hundred generated songs (OpenLyrics, ChordPro, plain text) imported through
// the real window: what the summary reports is what the hymns folder holds, and Cancelar midway
// leaves exactly the songs its summary counts.
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { type DrivenApp, startWebDriver } from "../webdriver/driver";
import { importRecord, importedCount, importedSoFar, startFolderImport } from "../webdriver/import-page";
import { press } from "../webdriver/library-page";
import { APP_ID } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";
import { writeSongFolder } from "./support/song-folder";
import { waitFor } from "./support/wait";

describe("importing a folder of many songs", () => {
  const desktop = useDesktopSession();
  let app: DrivenApp | undefined;

  afterEach(async () => {
    await app?.dispose();
    app = undefined;
  });

  async function start(songs: number) {
    const session = await desktop();
    const folder = writeSongFolder(join(session.root, "cancoes"), songs);
    const chooser = session.writeFile("chooser.txt", `${folder.folder}\n`);
    app = await startWebDriver({ session, env: { ORVANEL_TEST_CHOOSER: chooser } });
    const { driver } = app;
    await waitFor("the library", async () =>
      (await driver.executeScript("return !!document.querySelector('nav') && !!window.webkit?.messageHandlers?.orvanel")) ? true : undefined,
    );
    const hymns = join(session.dataHome, APP_ID, "hymns");
    const onDisk = () => readdirSync(hymns).filter((name) => name.endsWith(".xml")).length;
    // What the host lists, asked after every save the page has sent: the host answers in order.
    const listed = () =>
      driver.executeAsyncScript<number>((done: (count: number) => void) => {
        const host = (window as unknown as { webkit: { messageHandlers: { orvanel: { postMessage(message: unknown): Promise<string> } } } }).webkit.messageHandlers.orvanel;
        void host.postMessage({ type: "own-hymns" }).then((text) => done((JSON.parse(text) as { hymns: unknown[] }).hymns.length));
      });
    return { driver, folder, onDisk, listed };
  }

  it("saves every song it reports, and no other", async () => {
    const { driver, folder, onDisk, listed } = await start(300);
    await startFolderImport(driver);
    const record = await importRecord(driver, 90_000);
    expect(record.heading).toBe(`${folder.songs} importados, 0 recusados`);
    expect(onDisk()).toBe(folder.songs);
    expect(await listed()).toBe(folder.songs);
    // Each song was saved once.
    expect(record.saves).toHaveLength(folder.songs);
  });

  it("Cancelar midway leaves exactly the songs its summary counts", async () => {
    const { driver, folder, onDisk, listed } = await start(400);
    await startFolderImport(driver);
    await waitFor("some songs saved", async () => ((await importedSoFar(driver)) ?? 0) >= 30 || undefined, { timeoutMs: 60_000, intervalMs: 20 });
    await press(driver, ".import-progress button", "Cancelar");
    const record = await importRecord(driver, 60_000);
    const reported = importedCount(record.heading);
    expect(reported).toBeGreaterThanOrEqual(30);
    expect(reported).toBeLessThan(folder.songs);
    expect(record.summary).toMatch(/Importação cancelada: \d+ ficheiros ficaram por importar\./);
    expect(onDisk()).toBe(reported);
    // Nothing was left under way to come in later.
    expect(await listed()).toBe(reported);
    expect(onDisk()).toBe(reported);
  });
});
