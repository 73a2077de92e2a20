/**
 * The church's own hymns on disk, in the real window (the test host under WebDriver, the product's
 * renderer, no network), with 5,000 generated own hymns in the data folder before the start
 * (OWN_HYMNS for another count):
 *
 *   - the watch: another process adds a hymn's file, rewrites it and removes it, the way a copy or
 *     a sync tool does (the text written to a temporary name, flushed, then renamed to the hymn's;
 *     a removal is one unlink). Each sample runs from the moment the rename or the unlink has
 *     returned to the end of the first frame that shows the change: the "Meus hinos" badge's new
 *     count, or the list's row with the new title (the list searched for the hymn meanwhile, as
 *     its row is one of thousands and need not be drawn). Both clocks are the system's real-time clock
 *     (Date.now() in the page and here), read to the millisecond.
 *   - a save: the page posts "save-hymn" for an edit of one of the 1,000, as the editor's
 *     "Guardar" does, and waits for the reply; between saves it waits as long again as a
 *     user's next save would at the least (half a second), so that the watch's own look at the
 *     folder after each save is over. Two moments are taken: the file renamed into place, as
 *     inotify on the folder tells this process, and the reply's arrival in the page (the goal: 50 ms at
 *     p95, the time until the editor may close).
 *   - churn (CHURN_SECONDS, 20; CHURN_HYMNS, 10,000): another program replaces one hymn's file every
 *     half second, while the page asks the host something small every 100 ms; the host's answers,
 *     p50 and p95, and the web process's memory at the start and the end.
 *
 * inotify's IN_MOVED_TO on the hymn's name is the honest "on disk": it is the instant the whole
 * new file stands under the hymn's name, the one a sync tool or a backup would copy; the rename's
 * event reaches this process a fraction of a millisecond after the kernel has done it, which only
 * adds to the figure. The reply comes later, after the folder's flush, the host's reading of the
 * one file again and its news to every page.
 *
 * It only reports: no figure makes it fail.
 */
import { type FSWatcher, closeSync, fsyncSync, openSync, renameSync, rmSync, watch, writeSync } from "node:fs";
import { join } from "node:path";
import type { WebDriver } from "selenium-webdriver";
import type { OwnHymn, OwnHymnEntry, OwnHymnList, OwnHymnPart } from "../../ui/host/bridge";
import { HYMN_COUNT, startLibrary, waitForView } from "../../tests/webdriver/library-page";
import { testHostPath } from "../../tests/window/support/app";
import { DesktopSession } from "../../tests/window/support/desktop-session";
import type { DrivenApp } from "../../tests/webdriver/driver";
import { type OwnHymnFile, hymnsFolder, ownHymnFiles, writeOwnHymns } from "../../tests/window/support/own-hymn-files";
import { treeMemory } from "../../tests/window/support/proc";
import { waitFor } from "../../tests/window/support/wait";
import { format, percentile } from "../stats";

export const OWN_HYMNS = Number(process.env.OWN_HYMNS ?? 5000);
export const WATCH_GOAL_MS = 2000;
export const SAVE_GOAL_P95_MS = 50;
/** A user's next save comes later than this. */
const SAVE_GAP_MS = 500;
/** How long one change may take to show before the trial counts as never shown. */
const SHOWN_TIMEOUT_MS = 15_000;

/** The watch's samples by kind of change, in ms. */
export interface WatchFigures {
  added: number[];
  changed: number[];
  removed: number[];
}

/** Each save's two moments, in ms from the page's request. */
export interface SaveSample {
  /** The hymn's file renamed into place, seen through inotify. */
  renamed: number;
  /** The reply's arrival in the page. */
  replied: number;
}

export interface OwnHymnFigures {
  ownHymns: number;
  watch: WatchFigures;
  saves: SaveSample[];
}

/** A page's small questions while another program replaces a file every half second. */
export interface ChurnFigures {
  ownHymns: number;
  seconds: number;
  /** Files replaced. */
  replaced: number;
  /** Each question's round trip, ms. */
  answers: number[];
  /** The web process's PSS at the start and at the end, MiB. */
  webStart: number;
  webEnd: number;
}

/** What the page should show once a change has reached it. */
type Shown = { badge: string } | { title: string };

/**
 * In the page: starts watching for `shown`; once a change of the DOM satisfies it, the end of the
 * next frame is kept in `window.ownShownAt` (a rAF callback, then a message posted from it, which
 * arrives once that frame's style, layout and paint have run). It must not hold already.
 */
function watchForShown(shown: Shown): void {
  const page = window as unknown as { ownShownAt?: number; ownObserver?: MutationObserver };
  page.ownShownAt = undefined;
  page.ownObserver?.disconnect();
  const holds = () => {
    if ("badge" in shown) {
      const mine = [...document.querySelectorAll("nav button")].find((button) => button.textContent?.startsWith("Meus hinos"));
      return (mine?.querySelector("em")?.textContent ?? "") === shown.badge;
    }
    return [...document.querySelectorAll("button.hymn-sidebar-item b")].some((title) => title.textContent === shown.title);
  };
  if (holds()) throw new Error(`the page shows ${JSON.stringify(shown)} already`);
  const channel = new MessageChannel();
  channel.port1.onmessage = () => (page.ownShownAt = Date.now());
  const observer = new MutationObserver(() => {
    if (!holds()) return;
    observer.disconnect();
    requestAnimationFrame(() => channel.port2.postMessage(null));
  });
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  page.ownObserver = observer;
}

/** The moment (Date.now) the page showed what it was watching for. */
async function shownAt(driver: WebDriver, what: string): Promise<number> {
  return waitFor(what, async () => (await driver.executeScript<number | null>(() => (window as unknown as { ownShownAt?: number }).ownShownAt ?? null)) ?? undefined, {
    timeoutMs: SHOWN_TIMEOUT_MS,
    intervalMs: 20,
  });
}

/** Writes `text` as a copy or a sync tool does: to a temporary name, flushed, then renamed to `path`. Returns when the rename has. */
function writeThenRename(folder: string, name: string, text: string): number {
  const temporary = join(folder, `.syncthing.${name}.tmp`);
  const fd = openSync(temporary, "w", 0o600);
  try {
    writeSync(fd, text);
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
  renameSync(temporary, join(folder, name));
  return Date.now();
}

/** In the page: types `query` into the search field as one input event, as a paste would. */
function search(query: string): void {
  const field = document.querySelector<HTMLInputElement>(".search input")!;
  field.value = query;
  field.dispatchEvent(new Event("input", { bubbles: true }));
}

async function measureWatch(driver: WebDriver, folder: string, trials: number, count: number): Promise<WatchFigures> {
  const figures: WatchFigures = { added: [], changed: [], removed: [] };
  // Hymns this folder has never held, written as the generated ones are, each titled so that the
  // search finds it alone.
  const extra = ownHymnFiles(count + trials, 7).slice(count);
  const settle = () => new Promise((resolve) => setTimeout(resolve, 200));
  for (const [trial, file] of extra.entries()) {
    const name = `Vigia ${trial + 1}.xml`;
    const marker = `Vigia${trial + 1}x`;
    const text = file.text.replace(`<title>${file.title}</title>`, `<title>${marker} ${file.title}</title>`);
    await driver.executeScript(watchForShown, { badge: String(count + 1) });
    const added = writeThenRename(folder, name, text);
    figures.added.push((await shownAt(driver, `hymn ${trial + 1} added`)) - added);
    await settle();

    // Among thousands of rows the one changed is shown by a search for it, as a user would look.
    await driver.executeScript(search, marker);
    const title = `${marker} ${file.title}, revisto`;
    await driver.executeScript(watchForShown, { title });
    const changed = writeThenRename(folder, name, text.replace(`<title>${marker} ${file.title}</title>`, `<title>${title}</title>`));
    figures.changed.push((await shownAt(driver, `hymn ${trial + 1} changed`)) - changed);
    await driver.executeScript(search, "");
    await settle();

    await driver.executeScript(watchForShown, { badge: String(count) });
    rmSync(join(folder, name));
    const removed = Date.now();
    figures.removed.push((await shownAt(driver, `hymn ${trial + 1} removed`)) - removed);
    await settle();
  }
  return figures;
}

/** In the page: `count` saves of edits of `entry`, each after `gapMs`; resolves to each request's and reply's Date.now. */
function saveRepeatedly(entry: OwnHymnEntry, count: number, gapMs: number, done: (times: { asked: number; replied: number }[] | string) => void): void {
  const host = (window as unknown as { webkit: { messageHandlers: { orvanel: { postMessage(message: unknown): Promise<unknown> } } } }).webkit.messageHandlers.orvanel;
  void (async () => {
    const times: { asked: number; replied: number }[] = [];
    try {
      for (let i = 0; i < count; i++) {
        await new Promise((resolve) => setTimeout(resolve, gapMs));
        // The list gives the parts packed (listed-hymn's words); a save gives them as parts.
        const words = (entry.hymn as unknown as { words: string }).words;
        const parts = words.split("\u001e").map((part) => {
          const [kind, name, ...lines] = part.split("\u001f");
          return { kind: kind as OwnHymnPart["kind"], name: name!, lines };
        });
        const [first, ...rest] = parts;
        const fields = { ...(entry.hymn as unknown as OwnHymn & { words?: string }) };
        delete fields.words;
        const hymn: OwnHymn = { ...fields, parts: [{ ...first!, lines: [`${first!.lines[0] ?? ""} (${i + 1})`, ...first!.lines.slice(1)] }, ...rest] };
        const asked = Date.now();
        await host.postMessage({ type: "save-hymn", handle: entry.handle, hymn });
        times.push({ asked, replied: Date.now() });
      }
      done(times);
    } catch (error) {
      done(String(error));
    }
  })();
}

async function measureSaves(driver: WebDriver, folder: string, saves: number): Promise<SaveSample[]> {
  const list = JSON.parse(
    await driver.executeAsyncScript<string>((done: (list: unknown) => void) => {
      const host = (window as unknown as { webkit: { messageHandlers: { orvanel: { postMessage(message: unknown): Promise<unknown> } } } }).webkit.messageHandlers.orvanel;
      void host.postMessage({ type: "own-hymns" }).then(done);
    }),
  ) as OwnHymnList;
  // The middle of the folder, a hymn with a chorus and an order: no lighter than most.
  const entry = list.hymns[Math.floor(list.hymns.length / 2)];
  if (!entry) throw new Error("the host lists no own hymn to save");
  const renames: number[] = [];
  let watcher: FSWatcher | undefined;
  try {
    watcher = watch(folder, (event, name) => {
      if (event === "rename" && name === entry.file) renames.push(Date.now());
    });
    await driver.manage().setTimeouts({ script: (saves * (SAVE_GAP_MS + 2_000)) + 10_000 });
    const times = await driver.executeAsyncScript<{ asked: number; replied: number }[] | string>(saveRepeatedly, entry, saves, SAVE_GAP_MS);
    if (typeof times === "string") throw new Error(`a save failed: ${times}`);
    // Each save renames once onto the hymn's name: the first such event after its request is its own.
    return times.map(({ asked, replied }) => ({ renamed: (renames.find((at) => at >= asked) ?? NaN) - asked, replied: replied - asked }));
  } finally {
    watcher?.close();
  }
}

/**
 * `count` generated own hymns in the data folder of a desktop of its own, the library started
 * over them and shown with them all: `use` runs with it, and all is disposed of after. Undefined
 * when the test host does not start.
 */
async function withOwnHymns<T>(count: number, use: (app: DrivenApp, folder: string, files: OwnHymnFile[]) => Promise<T>): Promise<T | undefined> {
  const session = await DesktopSession.start();
  try {
    const files = writeOwnHymns(session.dataHome, count);
    const app = await startLibrary(session).catch((error: Error) => {
      console.error(`bench:own-hymns: ${error.message} (is ${testHostPath} built? \`make build\`)`);
      process.exitCode = 1;
      return undefined;
    });
    if (!app) return undefined;
    try {
      await waitForView(app.driver, "the library with the own hymns", (view) => view.listLength === HYMN_COUNT + count, 60_000);
      return await use(app, hymnsFolder(session.dataHome), files);
    } finally {
      await app.dispose();
    }
  } finally {
    await session.dispose();
  }
}

/** The watch over `trials` trials of each kind of change, and `saves` saves, with the own hymns. */
export function measureOwnHymns(trials: number, saves: number): Promise<OwnHymnFigures | undefined> {
  return withOwnHymns(OWN_HYMNS, async ({ driver }, folder) => {
    const watch = await measureWatch(driver, folder, trials, OWN_HYMNS);
    const saved = await measureSaves(driver, folder, saves);
    return { ownHymns: OWN_HYMNS, watch, saves: saved };
  });
}

/** In the page: asks the host for the monitors every `everyMs` for `seconds`; resolves to each round trip, ms. */
function askRepeatedly(seconds: number, everyMs: number, done: (times: number[] | string) => void): void {
  const host = (window as unknown as { webkit: { messageHandlers: { orvanel: { postMessage(message: unknown): Promise<unknown> } } } }).webkit.messageHandlers.orvanel;
  const times: number[] = [];
  const end = performance.now() + seconds * 1000;
  const ask = () => {
    if (performance.now() >= end) {
      done(times);
      return;
    }
    const asked = performance.now();
    host.postMessage({ type: "monitors" }).then(
      () => {
        times.push(performance.now() - asked);
        setTimeout(ask, everyMs);
      },
      (error: unknown) => done(String(error)),
    );
  };
  ask();
}

/** The summed PSS, MiB, of the web processes under the WebDriver server. */
function webProcessPss(serverPid: number): number {
  return treeMemory(serverPid)
    .filter((member) => member.name.startsWith("WebKitWebProces"))
    .reduce((sum, member) => sum + member.pss, 0);
}

/**
 * `count` own hymns, one of them rewritten by another program every half second for `seconds`,
 * while the page asks the host for the monitors every 100 ms: what a sync tool busy with a large
 * library costs the window.
 */
export function measureChurn(count: number, seconds: number): Promise<ChurnFigures | undefined> {
  return withOwnHymns(count, async (app, folder, files) => {
    const webStart = webProcessPss(app.server.pid);
    let replaced = 0;
    const replacing = setInterval(() => {
      const file = files[replaced % files.length]!;
      writeThenRename(folder, file.name, file.text.replace(`<title>${file.title}</title>`, `<title>${file.title} (${replaced})</title>`));
      replaced++;
    }, 500);
    let answers: number[] | string;
    try {
      await app.driver.manage().setTimeouts({ script: seconds * 1000 + 30_000 });
      answers = await app.driver.executeAsyncScript<number[] | string>(askRepeatedly, seconds, 100);
    } finally {
      clearInterval(replacing);
    }
    if (typeof answers === "string") throw new Error(`a question failed: ${answers}`);
    return { ownHymns: count, seconds, replaced, answers, webStart, webEnd: webProcessPss(app.server.pid) };
  });
}

const figures = (values: number[]) => `${format(percentile(values, 50), 1)} / ${format(percentile(values, 95), 1)} / ${format(percentile(values, 100), 1)}`;

export async function runOwnHymnsBench(trials: number, saves: number, churnHymns = 10_000, churnSeconds = 20): Promise<void> {
  const measured = await measureOwnHymns(trials, saves);
  if (!measured) return;
  const { watch, saves: samples } = measured;
  const all = [...watch.added, ...watch.changed, ...watch.removed];
  console.log(`Own hymns in the real window, ${measured.ownHymns} in the folder; p50 / p95 / worst, ms.`);
  console.log(`watch, file renamed or removed -> page shows the change (${all.length}): ${figures(all)}`);
  console.log(`  added ${figures(watch.added)}; changed ${figures(watch.changed)}; removed ${figures(watch.removed)}`);
  console.log(`save, request -> file renamed into place (${samples.length}): ${figures(samples.map((s) => s.renamed))}`);
  console.log(`save, request -> reply in the page: ${figures(samples.map((s) => s.replied))}`);
  const watchWorst = percentile(all, 100);
  const replyP95 = percentile(samples.map((s) => s.replied), 95);
  console.log(
    `goals: every change seen under ${WATCH_GOAL_MS} ms: ${Number.isFinite(watchWorst) ? (watchWorst < WATCH_GOAL_MS ? "yes" : "no") : "unknown"};` +
      ` a save's reply in the page under ${SAVE_GOAL_P95_MS} ms at p95: ${Number.isFinite(replyP95) ? (replyP95 < SAVE_GOAL_P95_MS ? "yes" : "no") : "unknown"}`,
  );
  if (churnSeconds <= 0) return;
  const churn = await measureChurn(churnHymns, churnSeconds);
  if (!churn) return;
  console.log(
    `churn, ${churn.ownHymns} own hymns, a file replaced every 500 ms (${churn.replaced} in ${churn.seconds} s): ` +
      `the host answers the page in ${figures(churn.answers)} ms (${churn.answers.length} questions); ` +
      `web process ${format(churn.webStart, 1)} -> ${format(churn.webEnd, 1)} MiB`,
  );
}
