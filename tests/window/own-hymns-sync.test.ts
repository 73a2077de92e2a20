/**
 * Two computers whose hymns/ a real file-sync tool keeps in step: two instances of the program,
 * each in a desktop session of its own (its own X server, session bus and data folder, so the
 * second is no window of the first), and two Syncthing instances that share only the two hymns/
 * folders, over the loopback address only.
 */
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import type { DrivenApp } from "../webdriver/driver";
import { press, startLibrary, waitForView } from "../webdriver/library-page";
import { editFirstPart, openRow, openSection, ownView, waitForOwnView, writeHymn, type OwnView } from "../webdriver/own-hymns-page";
import { APP_ID } from "./support/app";
import { DesktopSession } from "./support/desktop-session";
import { type SyncthingPair, type SyncthingPeer, startSyncthingPair } from "./support/syncthing";
import { waitFor } from "./support/wait";

/** How long a change may take to reach the other computer: Syncthing's watch waits 1 s, then syncs. */
const SYNC_MS = 60_000;

interface Computer {
  session: DesktopSession;
  app: DrivenApp;
  hymns: string;
  trash: string;
}

describe("hymns/ shared by Syncthing between two computers", () => {
  const computers: Computer[] = [];
  let pair: SyncthingPair | undefined;

  afterEach(async () => {
    // The apps first (their web view's processes), then Syncthing, then the sessions and their folders.
    for (const { app } of computers) await app.dispose();
    await pair?.dispose();
    pair = undefined;
    for (const { session } of computers.splice(0)) await session.dispose();
  });

  /** Two computers with the program running, and Syncthing keeping their hymns/ in step. */
  async function twoComputers(): Promise<[Computer, Computer, SyncthingPair]> {
    for (let i = 0; i < 2; i++) {
      const session = await DesktopSession.start();
      const folder = join(session.dataHome, APP_ID);
      try {
        const app = await startLibrary(session);
        computers.push({ session, app, hymns: join(folder, "hymns"), trash: join(folder, "trash") });
      } catch (error) {
        await session.dispose();
        throw error;
      }
      await waitForView(computers[i]!.app.driver, "the library");
    }
    const [a, b] = computers as [Computer, Computer];
    // The program made hymns/ at its start; Syncthing is given that folder and nothing else.
    for (const computer of [a, b]) expect(existsSync(computer.hymns)).toBe(true);
    pair = await startSyncthingPair([a.hymns, b.hymns]);
    return [a, b, pair];
  }

  const hymnFiles = (folder: string) => readdirSync(folder).filter((name) => name.endsWith(".xml")).sort();

  /** Waits until `peer`'s database holds a version of `file` other than `before`: it has scanned the change. */
  const scanned = (peer: SyncthingPeer, file: string, before: string[] | undefined) =>
    waitFor(`Syncthing ${peer.name} to scan the change of ${file}`, async () => {
      const local = await peer.localFile(file);
      return local && JSON.stringify(local.version) !== JSON.stringify(before) ? local : undefined;
    }, { timeoutMs: SYNC_MS, intervalMs: 200, lastSeen: () => peer.describe() });

  /** The copies of `title` that "Meus hinos" lists, with the words each holds, opening each in turn. */
  async function copiesShown(computer: Computer, title: string): Promise<{ file: string; words: string }[]> {
    const { driver } = computer.app;
    const marks = (await ownView(driver)).rows.filter((row) => row.title === title).map((row) => row.mark);
    const copies = [];
    for (const mark of marks) {
      const file = mark.split(" · ")[0]!;
      await openRow(driver, title, file);
      const view = await ownView(driver);
      expect(view.actions, `the reading view of ${file}`).toContain("Manter esta");
      copies.push({ file, words: view.lines[0]! });
    }
    return copies.sort((x, y) => x.file.localeCompare(y.file));
  }

  it("shows a hymn written on one computer on the other, without a restart", async () => {
    const [a, b] = await twoComputers();
    await openSection(b.app.driver, "Meus hinos");

    await writeHymn(a.app.driver, { title: "Cântico da manhã", code: "S3", words: "Desperta, ó alma\ncanta ao Senhor" });
    expect(hymnFiles(a.hymns)).toEqual(["Cântico da manhã.xml"]);

    const shown = await waitForOwnView(b.app.driver, "A's hymn listed on B", (view) => view.rows.some((row) => row.title === "Cântico da manhã"), SYNC_MS);
    expect(shown.badge).toBe("1");
    expect(shown.rows).toMatchObject([{ chip: "S3", title: "Cântico da manhã", mark: "" }]);
    await openRow(b.app.driver, "Cântico da manhã");
    expect((await ownView(b.app.driver)).lines).toEqual(["Desperta, ó alma", "canta ao Senhor"]);
    // The very bytes A wrote: the same file, the same identity, so the same favourites on both.
    expect(readFileSync(join(b.hymns, "Cântico da manhã.xml"), "utf8")).toBe(readFileSync(join(a.hymns, "Cântico da manhã.xml"), "utf8"));
  });

  it("keeps both versions of a hymn edited on both computers while apart, on both, until one is kept", async () => {
    const [a, b, sync] = await twoComputers();
    const title = "Hino da comunhão";
    const file = `${title}.xml`;
    await writeHymn(a.app.driver, { title, code: "", words: "Primeira versão" });
    await openSection(b.app.driver, "Meus hinos");
    await waitForOwnView(b.app.driver, "the hymn on B", (view) => view.rows.some((row) => row.title === title), SYNC_MS);
    await waitFor("both folders in step", async () => {
      const [x, y] = [await sync.a.localFile(file), await sync.b.localFile(file)];
      return x && y && JSON.stringify(x.version) === JSON.stringify(y.version) ? true : undefined;
    }, { timeoutMs: SYNC_MS, intervalMs: 200 });

    // Apart, each computer edits the hymn in its own way.
    await sync.pause();
    const before = { a: (await sync.a.localFile(file))?.version, b: (await sync.b.localFile(file))?.version };
    await openSection(a.app.driver, "Meus hinos");
    await openRow(a.app.driver, title);
    await editFirstPart(a.app.driver, title, "Versão de casa");
    await openRow(b.app.driver, title);
    await editFirstPart(b.app.driver, title, "Versão da igreja");
    await scanned(sync.a, file, before.a);
    await scanned(sync.b, file, before.b);

    await sync.resume();
    const bothCopies = (view: OwnView) => view.rows.filter((row) => row.title === title).length === 2;
    for (const computer of [a, b]) await waitForOwnView(computer.app.driver, "both copies listed", bothCopies, SYNC_MS);
    // Syncthing keeps the loser as a conflict copy beside it: both files, both versions, on both.
    const shownOnA = await copiesShown(a, title);
    expect(shownOnA.map((copy) => copy.words).sort()).toEqual(["Versão da igreja", "Versão de casa"]);
    expect(shownOnA.map((copy) => copy.file)).toContainEqual(file);
    expect(shownOnA.find((copy) => copy.file !== file)?.file).toMatch(/^Hino da comunhão\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]{7}\.xml$/);
    expect(await copiesShown(b, title)).toEqual(shownOnA);
    expect(hymnFiles(b.hymns)).toEqual(hymnFiles(a.hymns));

    // At home, "Manter esta" on the church's version: the other goes to this computer's trash, and
    // the church's computer follows.
    const church = shownOnA.find((copy) => copy.words === "Versão da igreja")!;
    await openRow(a.app.driver, title, church.file);
    await press(a.app.driver, "article.hymn-detail button.detail-own", "Manter esta");
    const one = (view: OwnView) => view.rows.filter((row) => row.title === title).length === 1;
    const kept = await waitForOwnView(a.app.driver, "one copy left on A", (view) => one(view) && view.trash.includes(title));
    expect(kept.rows.find((row) => row.title === title)?.mark).toBe("");
    await waitForOwnView(b.app.driver, "one copy left on B", one, SYNC_MS);
    await openRow(b.app.driver, title);
    expect((await ownView(b.app.driver)).lines).toEqual(["Versão da igreja"]);
    // Nothing lost: the home version is whole in the trash of the computer that chose.
    expect(hymnFiles(a.hymns)).toEqual([church.file]);
    expect(hymnFiles(b.hymns)).toEqual([church.file]);
    const [binned] = readdirSync(a.trash);
    expect(readFileSync(join(a.trash, binned!), "utf8")).toContain("Versão de casa");
  });
});
