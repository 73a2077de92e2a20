// The church's own hymns on disk, through the real window: the page asks the host (its
// "orvanel" handler) as the app's own section does, and the files are checked as another program
// would see them.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, readFileSync, readdirSync, renameSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import type { OwnHymn, OwnHymnEntry, OwnHymnList } from "../../ui/host/bridge";
import { type DrivenApp, startWebDriver } from "../webdriver/driver";
import { closeApp, libraryView, press } from "../webdriver/library-page";
import { editFirstPart, openRow, openSection, ownView, waitForOwnView, writeHymn } from "../webdriver/own-hymns-page";
import { APP_ID } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { waitFor } from "./support/wait";

type Answer = { ok: unknown } | { error: string };

const hymn = (title: string, lines = ["Ao Senhor cantai"]): OwnHymn => ({
  identity: "",
  title,
  otherTitles: [],
  code: "S1",
  reference: "",
  parts: [
    { kind: "verse", name: "", lines },
    { kind: "chorus", name: "", lines: ["Aleluia"] },
  ],
  order: "V1 C V1",
  authors: ["Ana"],
  copyright: "",
  ccli: "",
});

/** A file another program wrote: OpenLyrics without our identity. */
const foreignSong = (title: string) => `<?xml version="1.0" encoding="UTF-8"?>
<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9" createdIn="OutroPrograma 2.0" modifiedIn="OutroPrograma 2.0">
  <properties><titles><title>${title}</title></titles></properties>
  <lyrics><verse name="v1"><lines>Primeira linha<br/>Segunda linha</lines></verse></lyrics>
</song>
`;

describe("own hymns in the real window", () => {
  const desktop = useDesktopSession();
  let app: DrivenApp | undefined;

  afterEach(async () => {
    await app?.dispose();
    app = undefined;
  });

  const folders = (session: DesktopSession) => ({
    hymns: join(session.dataHome, APP_ID, "hymns"),
    trash: join(session.dataHome, APP_ID, "trash"),
  });

  /** Starts the app on `session` and waits for its page, listening to the host's news. */
  async function start(session: DesktopSession): Promise<DrivenApp> {
    await app?.dispose();
    app = await startWebDriver({ session });
    const { driver } = app;
    await waitFor("the page's host handler", async () =>
      (await driver.executeScript("return document.readyState === 'complete' && !!window.webkit?.messageHandlers?.orvanel")) ? true : undefined,
    );
    // The host's whole list once, then each change it tells applied to it as the page's copy is:
    // what the test reads is the list as the host's news made it, version after version.
    await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const early = [];
      const apply = (list, news) => {
        const touched = new Set([...news.hymns.map((e) => e.handle), ...news.trash.map((t) => t.trash), ...news.unreadable.map((u) => u.handle), ...news.removed]);
        return {
          version: news.version,
          hymns: [...list.hymns.filter((e) => !touched.has(e.handle)), ...news.hymns],
          trash: [...list.trash.filter((t) => !touched.has(t.trash)), ...news.trash],
          unreadable: [...list.unreadable.filter((u) => !touched.has(u.handle)), ...news.unreadable],
        };
      };
      const take = (news) => {
        const list = window.__ownHymns;
        if (!list) return early.push(news);
        if (news.version <= list.version) return;
        if (news.version !== list.version + 1) window.__ownGap = list.version + " to " + news.version;
        window.__ownHymns = apply(list, news);
      };
      window.__ownHymns = null;
      window.__ownGap = null;
      window.addEventListener("orvanel-host", (e) => { if (e.detail?.type === "own-hymns-changed") take(e.detail); });
      window.webkit.messageHandlers.orvanel.postMessage({ type: "own-hymns" }).then((text) => {
        window.__ownHymns = JSON.parse(text);
        early.forEach(take);
        done();
      });`);
    return app;
  }

  async function ask(message: unknown): Promise<Answer> {
    return await app!.driver.executeAsyncScript<Answer>(
      `const reply = arguments[arguments.length - 1];
       window.webkit.messageHandlers.orvanel.postMessage(arguments[0]).then((ok) => reply({ ok }), (e) => reply({ error: String(e?.message ?? e) }));`,
      message,
    );
  }

  async function ok<T>(message: unknown): Promise<T> {
    const answer = await ask(message);
    if ("error" in answer) throw new Error(`${JSON.stringify(message).slice(0, 80)}: ${answer.error}`);
    return answer.ok as T;
  }

  // The list comes as its JSON text, for the page to parse.
  const list = async () => JSON.parse(await ok<string>({ type: "own-hymns" })) as OwnHymnList;

  /** Waits until the list as the host's changes made it satisfies `test`; no change may go missing. */
  function announced<T>(what: string, test: (event: OwnHymnList) => T | undefined): Promise<T> {
    return waitFor(what, async () => {
      const [listed, gap] = await app!.driver.executeScript<[OwnHymnList | null, string | null]>("return [window.__ownHymns, window.__ownGap]");
      if (gap) throw new Error(`the host's changes skipped from version ${gap}`);
      return listed ? test(listed) : undefined;
    }, { timeoutMs: 15_000 });
  }

  const byTitle = (listing: OwnHymnList, title: string): OwnHymnEntry | undefined => listing.hymns.find((entry) => entry.hymn.title === title);
  /** A listed hymn's parts: the host packs them in one text, `words` (kind, name, lines). */
  const partsOf = (entry: OwnHymnEntry) =>
    (entry.hymn as unknown as { words: string }).words.split("\u001e").map((part) => {
      const [kind, name, ...lines] = part.split("\u001f");
      return { kind, name, lines };
    });

  it("keeps a hymn written through the page as valid OpenLyrics, and lists it after a restart", async () => {
    const session = await desktop();
    await start(session);
    const saved = await ok<{ handle: number; id: number }>({ type: "save-hymn", handle: null, hymn: hymn("Grande é o Senhor") });
    expect(saved.id).toBeGreaterThanOrEqual(1_000_000);
    await announced("the save announced", (event) => byTitle(event, "Grande é o Senhor"));

    const { hymns } = folders(session);
    expect(readdirSync(hymns)).toEqual(["Grande é o Senhor.xml"]);
    const file = join(hymns, "Grande é o Senhor.xml");
    execFileSync("xmllint", ["--noout", file]);
    const text = readFileSync(file, "utf8");
    expect(text).toContain('xmlns="http://openlyrics.info/namespace/2009/song"');
    expect(text).toContain("Ao Senhor cantai");

    await start(session);
    const after = byTitle(await list(), "Grande é o Senhor");
    expect(after).toMatchObject({ id: saved.id, file: "Grande é o Senhor.xml", duplicate: false });
    expect(after!.hymn).toMatchObject({ order: "V1 C V1", code: "S1", authors: ["Ana"] });
    expect(partsOf(after!).map((part) => part.name)).toEqual(["v1", "c"]);
  });

  it("follows other programs: a rewritten file, a new file without our identity, a file it cannot read and leaves alone", async () => {
    const session = await desktop();
    await start(session);
    const { hymns } = folders(session);
    const saved = await ok<{ handle: number; id: number }>({ type: "save-hymn", handle: null, hymn: hymn("Primeiro") });
    await announced("the save announced", (event) => byTitle(event, "Primeiro"));

    // Another process rewrites the file the way careful programs do: a temporary, then a rename.
    const file = join(hymns, "Primeiro.xml");
    const rewritten = readFileSync(file, "utf8").replace("<title>Primeiro</title>", "<title>Primeiro, revisto</title>");
    writeFileSync(join(hymns, ".outro.tmp"), rewritten);
    renameSync(join(hymns, ".outro.tmp"), file);
    const revised = await announced("the rewritten title", (event) => byTitle(event, "Primeiro, revisto"));
    expect(revised.id, "the same hymn, so the same store number").toBe(saved.id);

    writeFileSync(join(hymns, "De outro programa.xml"), foreignSong("De outro programa"));
    const foreign = await announced("the other program's hymn", (event) => byTitle(event, "De outro programa"));
    expect(foreign.hymn.identity).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-/);

    const broken = "<song><titles>não fechado";
    writeFileSync(join(hymns, "Estragado.xml"), broken);
    const unreadable = await announced("the unreadable file listed", (event) => event.unreadable.find((u) => u.file === "Estragado.xml"));
    expect(unreadable.reason).not.toBe("");
    // Writing beside it and starting again touches it no more than reading did.
    await ok({ type: "save-hymn", handle: null, hymn: hymn("Segundo") });
    await start(session);
    // Handles are the running program's: the new one names the file by one of its own.
    expect((await list()).unreadable.map(({ file, reason }) => ({ file, reason }))).toEqual([{ file: unreadable.file, reason: unreadable.reason }]);
    expect(readFileSync(join(hymns, "Estragado.xml"), "utf8")).toBe(broken);
  });

  it("keeps a hymn a favourite and in the service order across an edit in the window and a rename by another process, and after a restart", async () => {
    const session = await desktop();
    await start(session);
    const { driver } = app!;
    const { hymns } = folders(session);
    await writeHymn(driver, { title: "Luz divina", code: "S7", words: "Luz que vem do alto" });
    await press(driver, "button.detail-favorite");
    await press(driver, "button.detail-service");
    await waitFor("the hymn a favourite and in the order", async () => {
      const { favorite } = await libraryView(driver);
      const service = await driver.executeScript<string | null>(
        () => [...document.querySelectorAll("aside.nav-sidebar nav button")].find((b) => b.textContent?.includes("Culto"))?.querySelector("em")?.textContent ?? null,
      );
      return favorite === true && service === "1" ? true : undefined;
    });

    await editFirstPart(driver, "Luz divina", "Luz que vem do alto\nsobre nós");
    // Another program renames the file inside hymns/ (a file manager, a sync tool on the other computer).
    renameSync(join(hymns, "Luz divina.xml"), join(hymns, "Luz do alto.xml"));
    await announced("the renamed file", (event) => event.hymns.find((entry) => entry.file === "Luz do alto.xml"));

    /** Favoritos and Culto each list the hymn, and its reading view shows it a favourite with its new words. */
    const stillKept = async (when: string) => {
      const { driver } = app!;
      for (const section of ["Favoritos", "Culto"]) {
        await openSection(driver, section);
        await waitForOwnView(driver, `${section} ${when}`, (view) => view.rows.some((row) => row.chip === "S7" && row.title === "Luz divina"));
      }
      await openRow(driver, "Luz divina");
      const view = await ownView(driver);
      expect(view.lines, when).toEqual(["Luz que vem do alto", "sobre nós"]);
      expect((await libraryView(driver)).favorite, when).toBe(true);
      expect(await driver.executeScript<string | null>(() => document.querySelector("button.detail-service")?.getAttribute("aria-label") ?? null), when).toBe("Retirar do culto");
    };
    await stillKept("after the edit and the rename");

    await closeApp(app!);
    app = undefined;
    await start(session);
    await stillKept("after a restart");
    expect(readdirSync(hymns)).toEqual(["Luz do alto.xml"]);
  });

  it("shows two files of one identity as duplicates until one is kept, the other going to the trash; deletes and restores", async () => {
    const session = await desktop();
    await start(session);
    const { hymns, trash } = folders(session);
    const saved = await ok<{ handle: number; id: number }>({ type: "save-hymn", handle: null, hymn: hymn("Copiado") });
    copyFileSync(join(hymns, "Copiado.xml"), join(hymns, "Copiado (conflito).xml"));
    const copies = await announced("both copies", (event) => (event.hymns.length === 2 ? event.hymns : undefined));
    expect(copies.map((entry) => [entry.file, entry.id, entry.duplicate]).sort()).toEqual([
      ["Copiado (conflito).xml", saved.id, true],
      ["Copiado.xml", saved.id, true],
    ]);

    const moved = await ok<{ trash: number[] }>({ type: "keep-hymn", handle: saved.handle });
    expect(moved.trash).toHaveLength(1);
    expect(readdirSync(hymns)).toEqual(["Copiado.xml"]);
    expect(readdirSync(trash)).toEqual(["Copiado (conflito).xml"]);
    expect((await list()).hymns.map((entry) => entry.duplicate)).toEqual([false]);

    const gone = await ok<{ trash: number }>({ type: "delete-hymn", handle: saved.handle });
    expect(readdirSync(hymns)).toEqual([]);
    expect((await list()).trash.map((entry) => entry.title)).toEqual(["Copiado", "Copiado"]);
    const back = await ok<{ handle: number }>({ type: "restore-hymn", trash: gone.trash });
    expect(readdirSync(hymns)).toEqual(["Copiado.xml"]);
    expect((await list()).hymns).toMatchObject([{ handle: back.handle, id: saved.id }]);
    // The trash handle was used up by the restore: it names nothing any more.
    expect(await ask({ type: "restore-hymn", trash: gone.trash })).toEqual({ error: expect.stringMatching(/^restore-hymn: unknown-file/) as unknown });
  });

  it("leaves every file whole and no temporary after kill -9 during a run of saves", async () => {
    const session = await desktop();
    await start(session);
    const { hymns } = folders(session);
    const handles = await Promise.all(["Um", "Dois", "Três"].map(async (title) => (await ok<{ handle: number }>({ type: "save-hymn", handle: null, hymn: hymn(title) })).handle));
    // The page saves as fast as it can, round after round, until the process is killed.
    await app!.driver.executeScript(
      `const handles = arguments[0];
       window.__rounds = 0;
       (async () => {
         for (let round = 0; ; round++) {
           for (const [i, handle] of handles.entries()) {
             const lines = Array.from({ length: 40 }, (_, n) => "ronda " + round + " linha " + n + " " + "x".repeat(200));
             await window.webkit.messageHandlers.orvanel.postMessage({ type: "save-hymn", handle, hymn: { ...arguments[1], title: ["Um", "Dois", "Três"][i], parts: [{ kind: "verse", name: "v1", lines }] } });
           }
           window.__rounds = round + 1;
         }
       })();`,
      handles,
      { ...hymn("x"), order: "" },
    );
    await waitFor("a few rounds of saves", async () => (await app!.driver.executeScript<number>("return window.__rounds")) >= 3 || undefined);
    const host = execFileSync("pgrep", ["-f", "-P", String(app!.server.pid), "orvanel-test-host"], { encoding: "utf8" }).trim().split("\n")[0]!;
    process.kill(Number(host), "SIGKILL");

    await start(session);
    expect(readdirSync(hymns).sort()).toEqual(["Dois.xml", "Três.xml", "Um.xml"]);
    for (const name of readdirSync(hymns)) execFileSync("xmllint", ["--noout", join(hymns, name)]);
    const listing = await list();
    expect(listing.unreadable).toEqual([]);
    expect(listing.hymns.map((entry) => partsOf(entry)[0]!.lines.length)).toEqual([40, 40, 40]);
    expect(existsSync(join(hymns, "..", "trash")) && readdirSync(join(hymns, "..", "trash")).filter((name) => name.endsWith(".tmp"))).toEqual([]);
  });
});
