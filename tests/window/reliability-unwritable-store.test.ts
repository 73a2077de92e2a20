/**
 * A store that cannot be written. The user's values were stored by an earlier run; then the data
 * folder or the store's folder is on a read-only file system (a read-only bind mount, in a mount
 * namespace of the app's own), or another program holds the store's SQLite file locked. Each case
 * says what the user sees, whether the app works for the run, and what the store holds after it:
 * what the platform does here is recorded as it is, faults included (named as such).
 */
import { spawn } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { describe, expect, it } from "vitest";
import { APP_ID, testHostPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { pageHelpers, usePageReports } from "./support/page-reports";
import { pageScript } from "./support/page-script";
import { plantStorage } from "./support/plant";
import { AppProcess } from "./support/processes";
import { appEnded, launchReaped } from "./support/reaper";
import { storageFile } from "./support/storage";
import { waitFor } from "./support/wait";

/** The values of an earlier run: three favourites, not hymn 1 (the defaults are [1,4]). */
const EARLIER = { favorites: "[2,3,5]", history: '[{"id":2,"timestamp":1700000000000}]', searchReference: "true", searchLyrics: "true" };

/**
 * Reports what the window shows at start, then marks hymn 1 and turns the reference switch off,
 * and reports whether the window followed, and what the page's store claims to hold.
 */
function useScript(reportUrl: string): string {
  return pageScript(`${pageHelpers(reportUrl)}
  (async () => {
    await rendered();
    const heart = document.querySelector(".detail-favorite");
    const shown = {
      count: document.querySelectorAll(".nav-sidebar nav button")[1].querySelector("em")?.textContent ?? null,
      favourite: heart.classList.contains("active"),
      notice: document.querySelector(".store-notice")?.textContent ?? null,
    };
    heart.click();
    await until(() => heart.classList.contains("active") !== shown.favourite, "the favourite redrawn");
    await click(".aside-bottom button");
    const toggle = await until(() => document.querySelector(".settings-switch"), "the settings page");
    toggle.click();
    await until(() => toggle.getAttribute("aria-checked") === "false", "the switch redrawn");
    report("used", { shown, pageStore: { favorites: localStorage.getItem("favorites"), searchReference: localStorage.getItem("searchReference") } });
  })();`);
}

/** What `useScript` reports. */
interface Used {
  shown: { count: string | null; favourite: boolean; notice: string | null };
  pageStore: { favorites: string | null; searchReference: string | null };
}

/** The line the window shows when it knows that nothing of the run will be kept. */
const NOT_KEPT = "As alterações não serão guardadas.";
const SHOWS_EARLIER = { count: "3", favourite: false, notice: null };
const SHOWS_DEFAULTS = { count: "2", favourite: true, notice: null };

/** Runs the app with `wrapper` around it (see `launchReaped`): `folder` becomes read-only for the app alone. */
function readOnly(session: DesktopSession, folder: string): string[] {
  const script = session.writeFile("read-only.sh", 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" || exit 99\nshift\nexec "$@"\n');
  return ["unshare", "--mount", "--propagation", "private", "sh", script, folder];
}

/** Another program that holds the store file with `sql` until its input ends. */
async function holdStore(file: string, sql: string): Promise<AppProcess> {
  const holder = new AppProcess("sqlite3", spawn("sqlite3", [file], { stdio: ["pipe", "pipe", "pipe"] }));
  holder.child.stdin?.write(`${sql}\nSELECT 'holding';\n`);
  await waitFor("sqlite3 to hold the store", () => {
    if (!holder.running) throw new Error(holder.describe());
    return holder.stdout.includes("holding") ? true : undefined;
  }, { timeoutMs: 15_000 });
  return holder;
}

interface Setup {
  wrapper?: string[];
  holder?: AppProcess;
}

interface Case {
  name: string;
  setUp: (session: DesktopSession, file: string) => Promise<Setup>;
  /** What the window shows at start. */
  shows: Used["shown"];
  /** What the host says on stderr; nothing by default. */
  stderr?: RegExp;
  /** The store once the app has ended: the earlier values unchanged, or no store at all. */
  afterwards: "earlier values" | "no store";
}

const CASES: Case[] = [
  {
    // The instance lock cannot be created in a read-only folder: the host says so in one line and
    // runs without it, rather than leaving the user with no window at all.
    name: "4a the data folder read-only: runs without its lock, shows the defaults and says changes are not kept, works, keeps nothing",
    setUp: (session) => Promise.resolve({ wrapper: readOnly(session, join(session.dataHome, APP_ID)) }),
    shows: { ...SHOWS_DEFAULTS, notice: NOT_KEPT },
    stderr:
      /^Orvanel is running without its instance lock: .*orvanel\.lock: .+\nOrvanel cannot keep changes this run: .*\/localstorage: Read-only file system\nOrvanel cannot keep its own hymns this run: .*\/hymns: Read-only file system\n$/,
    afterwards: "earlier values",
  },
  {
    // WebKit cannot open the store: the window shows the defaults as if the user had none, works,
    // and keeps nothing; the earlier values come back at the next run that can write.
    name: "4b the store's folder read-only: shows the defaults and says changes are not kept, works, keeps nothing",
    setUp: (session, file) => Promise.resolve({ wrapper: readOnly(session, dirname(file)) }),
    shows: { ...SHOWS_DEFAULTS, notice: NOT_KEPT },
    stderr: /^Orvanel cannot keep changes this run: .*\/localstorage: Read-only file system\n$/,
    afterwards: "earlier values",
  },
  {
    // Another program in a write transaction: reading works, so the window shows the user's values;
    // every write of the run fails inside the web view without a word to the page or the host, so
    // nothing can say so, and the change is lost at exit.
    name: "4c the store locked for writing by another program: shows the stored values, works, keeps nothing",
    setUp: async (_session, file) => ({ holder: await holdStore(file, "PRAGMA journal_mode=WAL;\nBEGIN EXCLUSIVE;") }),
    shows: SHOWS_EARLIER,
    afterwards: "earlier values",
  },
  {
    // Fault (of the web view): a store it cannot even read is deleted, with the user's favourites,
    // history and switches, and the run's own values are not stored either.
    name: "4d the store locked outright by another program: FAULT, shows the defaults, works, and the store is deleted",
    setUp: async (_session, file) => ({
      holder: await holdStore(file, "PRAGMA journal_mode=WAL;\nPRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nUPDATE ItemTable SET key = key;"),
    }),
    shows: SHOWS_DEFAULTS,
    afterwards: "no store",
  },
];

describe("a store that cannot be written", () => {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();

  it.each(CASES)("$name", async ({ setUp, shows, stderr, afterwards }) => {
    const session = await desktop();
    const reports = await pageReports();
    await plantStorage(session.dataHome, EARLIER);
    writeFileSync(join(session.dataHome, APP_ID, "orvanel.lock"), "");
    const file = storageFile(session.dataHome);
    const { wrapper = [], holder } = await setUp(session, file);

    const maps = await session.x11.watchMaps();
    const app = await launchReaped(session, testHostPath, { ORVANEL_TEST_USER_SCRIPT: session.writeFile("use.js", useScript(reports.url)) }, wrapper);
    const { value } = await reports.next("used", { alive: () => (app.reaper.running ? undefined : app.reaper.describe()) });
    const used = value as Used;
    expect(used.shown, "what the window shows at start").toEqual(shows);
    expect(await maps.stop(), "windows mapped").toHaveLength(1);
    await session.x11.closeWindow((await session.x11.waitForWindows(1))[0] ?? "");
    // Nothing crashed: the host ends as after any close, its helpers with it.
    expect(await appEnded(app), app.reaper.describe()).toEqual({ code: 0, signal: null });
    expect(app.reaper.stderr.replace(/^child \d+\n/, ""), "stderr").toMatch(stderr ?? /^$/);

    if (holder) {
      holder.child.stdin?.end();
      expect(await holder.waitForExit(15_000), holder.describe()).toEqual({ code: 0, signal: null });
    }
    if (afterwards === "no store") {
      expect(existsSync(file), `${file} after the run`).toBe(false);
    } else {
      expect(Object.fromEntries(await session.readStorage()), "the store after the run").toEqual(EARLIER);
    }
  });
});
