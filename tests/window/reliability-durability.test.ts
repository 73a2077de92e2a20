/**
 * No change lost: a favourite toggled and a switch flipped survive every way the app can end, and
 * two windows of one process lose none of each other's writes. Each trial looks at the store
 * itself (WebKit's SQLite file) once every process of the app has ended, not at what the page
 * believes. The page script acts inside the page because the trial must know the moment of the
 * change; the test host runs the product's start routine and shell unchanged. The product itself
 * gets the same change by real clicks, and the trial takes the moment the screen shows it.
 *
 * Trials: RELIABILITY_TRIALS per case (see support/trials.ts); `make reliability` prints the table.
 */
import { readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { BRAND_TEAL, productPath, testHostPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { pageHelpers, type PageReports, usePageReports } from "./support/page-reports";
import { pageScript } from "./support/page-script";
import { sameColour } from "./support/pixels";
import { processTree, signalTree } from "./support/proc";
import { appEnded, launchReaped, type ReapedApp } from "./support/reaper";
import { recordTrial, trials } from "./support/trials";
import { waitFor } from "./support/wait";

const delay = (ms: number) => new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));

/**
 * Hymn 1 is selected at start and is a favourite by default ([1,4]); on F9 the script unmarks it,
 * opens the settings and turns the reference switch off, then reports once both writes are in the
 * page's store. The test presses F9 once the start-up writes are in the store file, so that the
 * change comes in use and not inside the start-up writes' own commit.
 */
function changeScript(reportUrl: string): string {
  return pageScript(`${pageHelpers(reportUrl)}
  rendered().then(() => {
    addEventListener("keydown", async (event) => {
      if (event.key !== "F9") return;
      await click(".detail-favorite");
      await until(() => localStorage.getItem("favorites") === "[4]", "the favourites written");
      await click(".aside-bottom button");
      await click(".settings-switch");
      await until(() => localStorage.getItem("searchReference") === "false", "the switch written");
      report("changed", null);
    }, { once: true });
    report("ready", null);
  });`);
}

/** The keys a first start writes after its first render. */
const KEPT_KEYS = ["favorites", "history", "searchReference", "searchLyrics", "service"];

/**
 * Waits until the store file holds the first render's writes of a first start: the web view's
 * network process commits them in one transaction, 500 ms after the first. The file may be read
 * while the app runs: it is SQLite in WAL mode, whose readers never block the writer.
 */
async function startUpWritesCommitted(session: DesktopSession): Promise<void> {
  let seen = "";
  await waitFor(
    "the start-up writes in the store file",
    async () => {
      try {
        const stored = await session.readStorage();
        seen = `keys ${[...stored.keys()].join(", ")}`;
        return KEPT_KEYS.every((key) => stored.has(key)) ? true : undefined;
      } catch (error) {
        seen = String(error);
        return undefined;
      }
    },
    { lastSeen: () => seen },
  );
}

interface Ending {
  name: string;
  /** Ends the app, given the moment the change was made (`Date.now()`). */
  end: (session: DesktopSession, app: ReapedApp, changedAt: number) => Promise<void>;
}

function signalHost(app: ReapedApp, signal: NodeJS.Signals): Promise<void> {
  process.kill(app.host, signal);
  return Promise.resolve();
}

const ENDINGS: Ending[] = [
  {
    name: "1a window closed 0 ms after the change",
    async end(session) {
      const [window = ""] = await session.x11.windows();
      await session.x11.closeWindow(window);
    },
  },
  {
    name: "1b host killed (SIGKILL) 100 ms after the change",
    async end(_session, app, changedAt) {
      await delay(changedAt + 100 - Date.now());
      await signalHost(app, "SIGKILL");
    },
  },
  {
    name: "1c host sent SIGTERM at once",
    end: (_session, app) => signalHost(app, "SIGTERM"),
  },
  {
    name: "1d power cut: host and every helper killed (SIGKILL) 1 s after the change",
    async end(_session, app, changedAt) {
      await delay(changedAt + 1000 - Date.now());
      signalTree(app.host, "SIGKILL");
    },
  },
];

interface Point {
  x: number;
  y: number;
}

/** Where, inside the window, the product's change is clicked and seen. */
interface Layout {
  /** Inside the favourite button, beside its heart: its background shows the state. */
  heart: Point;
  settings: Point;
  /** On the left of the reference switch's track, where its knob is only when it is off. */
  toggle: Point;
}

let measured: Promise<Layout> | undefined;

/**
 * The layout of the window at its opening size, measured once by the test host (the same
 * document) in a data folder of its own, so that the product's store starts empty.
 */
function layout(session: DesktopSession, reports: PageReports): Promise<Layout> {
  measured ??= (async () => {
    const script = session.writeFile("measure.js", pageScript(`${pageHelpers(reports.url)}
    (async () => {
      await rendered();
      const rect = (selector) => document.querySelector(selector).getBoundingClientRect();
      const heart = rect(".detail-favorite");
      const settings = rect(".aside-bottom button");
      await click(".aside-bottom button");
      await until(() => document.querySelector(".settings-switch"), "the settings page");
      const toggle = rect(".settings-switch");
      report("layout", {
        heart: { x: heart.left + 5, y: heart.top + heart.height / 2 },
        settings: { x: settings.left + settings.width / 2, y: settings.top + settings.height / 2 },
        toggle: { x: toggle.left + 8, y: toggle.top + toggle.height / 2 },
      });
    })();`));
    const host = await launchReaped(session, testHostPath, { ORVANEL_TEST_USER_SCRIPT: script, XDG_DATA_HOME: join(session.root, "measure") });
    const { value } = await reports.next("layout", { alive: () => (host.reaper.running ? undefined : host.reaper.describe()) });
    await session.x11.closeWindow((await session.x11.waitForWindows(1))[0] ?? "");
    await appEnded(host);
    return value as Layout;
  })();
  // A measurement that failed is tried again by the next trial.
  measured.catch(() => (measured = undefined));
  return measured;
}

/** One way of making the change: in which binary, and how; returns the moment it was made. */
interface Driver {
  name: string;
  change: (session: DesktopSession, reports: PageReports) => Promise<{ app: ReapedApp; changedAt: number }>;
}

const DRIVERS: Driver[] = [
  {
    name: "test host, page script",
    async change(session, reports) {
      const script = session.writeFile("change.js", changeScript(reports.url));
      const app = await launchReaped(session, testHostPath, { ORVANEL_TEST_USER_SCRIPT: script });
      const alive = () => (app.reaper.running ? undefined : app.reaper.describe());
      await reports.next("ready", { alive });
      await startUpWritesCommitted(session);
      const [window = ""] = await session.x11.waitForWindows(1);
      await session.x11.focus(window);
      await session.x11.keys("F9");
      const changed = await reports.next("changed", { alive });
      return { app, changedAt: changed.receivedAt };
    },
  },
  {
    name: "product, real clicks",
    async change(session, reports) {
      const points = await layout(session, reports);
      const app = await launchReaped(session, productPath);
      const [window = ""] = await session.x11.waitForWindows(1);
      const origin = await session.x11.geometry(window);
      await session.screen.waitForPixel(origin.x + 8, origin.y + 450, BRAND_TEAL, "the page painting its sidebar");
      // As with the script: the change comes once the first render's writes are committed.
      await startUpWritesCommitted(session);
      /** Clicks `target` and waits until the screen at `seen` changes: the page has redrawn, and written. */
      const clickAndSee = async (target: Point, seen: Point, what: string) => {
        const [x, y] = [origin.x + seen.x, origin.y + seen.y];
        const before = await session.screen.pixel(x, y);
        await session.x11.run("xdotool", ["mousemove", "--sync", String(origin.x + target.x), String(origin.y + target.y), "click", "1"]);
        let now = before;
        await waitFor(what, async () => {
          now = await session.screen.pixel(x, y);
          return sameColour(now, before, 3) ? undefined : true;
        }, { intervalMs: 10, lastSeen: () => `${now} at ${x},${y}` });
      };
      await clickAndSee(points.heart, points.heart, "the favourite button redrawn");
      await clickAndSee(points.settings, points.toggle, "the settings page shown");
      await clickAndSee(points.toggle, points.toggle, "the switch redrawn");
      return { app, changedAt: Date.now() };
    },
  },
];

describe("no change lost", () => {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();

  const table = DRIVERS.flatMap((driver) => ENDINGS.map((ending) => ({ driver, ending, name: `${ending.name} (${driver.name})` })));
  describe.each(table)("$name", ({ driver, ending, name }) => {
    it.each(trials())("keeps the favourite and the switch (trial %i)", async (trial) => {
      recordTrial(name, trial, "started");
      const session = await desktop();
      const reports = await pageReports();
      const { app, changedAt } = await driver.change(session, reports);

      await ending.end(session, app, changedAt);
      const status = await appEnded(app);
      const stored = await session.readStorage();
      const kept = stored.get("favorites") === "[4]" && stored.get("searchReference") === "false";
      recordTrial(name, trial, kept ? "kept" : "lost", JSON.stringify(Object.fromEntries(stored)));

      expect({ favorites: stored.get("favorites"), searchReference: stored.get("searchReference") }, app.reaper.describe())
        .toEqual({ favorites: "[4]", searchReference: "false" });
      // The values the change did not touch are still those of the first render.
      expect(stored.get("searchLyrics")).toBe("true");
      const history = JSON.parse(stored.get("history") ?? "null") as { id: number }[];
      expect(history.map((entry) => entry.id)).toEqual([1, 3, 5]);
      if (ending.name.startsWith("1a")) expect(status).toEqual({ code: 0, signal: null });
    });
  });
});

/** What one window wrote in its turn: the two values as its page's store held them afterwards. */
interface Turn {
  window: string;
  before: { favorites: string | null; history: string | null };
  wrote: { favorites: string | null; history: string | null };
}

/**
 * On each F9 the page takes a turn: it opens another hymn of the list (a history write with a new
 * time) and toggles that hymn's favourite (a favourites write), then reports what its store held
 * before and after. With Shift it takes the odd rows, without the even ones, so that the two
 * windows mark different hymns.
 */
function turnScript(reportUrl: string): string {
  return pageScript(`${pageHelpers(reportUrl)}
  let turns = 0;
  const values = () => ({ favorites: localStorage.getItem("favorites"), history: localStorage.getItem("history") });
  rendered().then(() => {
    addEventListener("keydown", async (event) => {
      if (event.key !== "F9") return;
      const before = values();
      turns += 1;
      const row = document.querySelectorAll(".hymn-sidebar-item")[2 * turns + (event.shiftKey ? 1 : 0)];
      row.click();
      await until(() => document.querySelector(".hymn-sidebar-item.selected") === row, "the opened row selected");
      const heart = document.querySelector(".detail-favorite");
      const wasFavourite = heart.classList.contains("active");
      heart.click();
      // The write comes in the same task as the redraw that shows it.
      await until(() => heart.classList.contains("active") !== wasFavourite, "the favourite redrawn");
      report("turn", { before, wrote: values() });
    });
    report("ready", null);
  });`);
}

/** Every file under `folders` with its size and modification time, to see whether anything wrote there. */
function snapshot(...folders: string[]): Record<string, string> {
  const files: Record<string, string> = {};
  const visit = (path: string) => {
    const stat = statSync(path, { throwIfNoEntry: false });
    if (!stat) return;
    if (stat.isDirectory()) {
      files[`${path}/`] = "";
      for (const name of readdirSync(path)) visit(join(path, name));
    } else {
      files[path] = `${stat.size} bytes, modified ${stat.mtimeMs}`;
    }
  };
  for (const folder of folders) visit(folder);
  return files;
}

async function takeTurn(session: DesktopSession, reports: PageReports, window: string, key = "F9"): Promise<Turn> {
  await session.x11.focus(window);
  await session.x11.keys(key);
  const { value } = await reports.next("turn");
  return { window, ...(value as Omit<Turn, "window">) };
}

describe("two launches", () => {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();

  it.each(trials())("share one process, whose two windows lose no write of either (trial %i)", async (trial) => {
    const caseName = "2 two windows of one process toggle in turn";
    recordTrial(caseName, trial, "started");
    const session = await desktop();
    const reports = await pageReports();
    const env = { ORVANEL_TEST_USER_SCRIPT: session.writeFile("turns.js", turnScript(reports.url)) };

    const first = await launchReaped(session, testHostPath, env);
    await reports.next("ready");
    const [firstWindow = ""] = await session.x11.waitForWindows(1);
    const second = session.launch(testHostPath, { env });
    expect(await second.waitForExit(30_000), second.describe()).toEqual({ code: 0, signal: null });
    await reports.next("ready");
    const windows = await session.x11.waitForWindows(2);
    const secondWindow = windows.find((window) => window !== firstWindow) ?? "";
    expect(processTree(first.host).map((p) => p.pid), "the second window's process").toContain(
      Number((await session.x11.run("xdotool", ["getwindowpid", secondWindow])).trim()),
    );

    const turns: Turn[] = [];
    for (let round = 0; round < 3; round++) {
      turns.push(await takeTurn(session, reports, firstWindow));
      turns.push(await takeTurn(session, reports, secondWindow, "shift+F9"));
    }
    // Closed at once after the last write.
    for (const window of [secondWindow, firstWindow]) await session.x11.closeWindow(window);
    expect(await appEnded(first), first.reaper.describe()).toEqual({ code: 0, signal: null });

    const stored = await session.readStorage();
    const last = turns.at(-1)?.wrote;
    const kept = stored.get("favorites") === last?.favorites && stored.get("history") === last?.history;
    recordTrial(caseName, trial, kept ? "kept" : "lost", JSON.stringify({ stored: Object.fromEntries(stored), turns }));

    expect({ favorites: stored.get("favorites"), history: stored.get("history") }, "the store after both windows closed").toEqual(last);
    // Each window saw the other's last write in the one store before it wrote its own.
    turns.slice(1).forEach((turn, i) => expect(turn.before, `turn ${i + 2}`).toEqual(turns[i]?.wrote));
    // And built its own on it: every toggle and every view of both windows is there. The first
    // window took hymns 3, 5 and 7, the second 4, 6 and 8, in turn, from [1,4] and [1,3,5].
    expect(JSON.parse(stored.get("favorites") ?? "null"), "every toggle of both windows").toEqual([1, 3, 5, 6, 7, 8]);
    const viewed = (JSON.parse(stored.get("history") ?? "[]") as { id: number }[]).map((entry) => entry.id);
    expect(viewed, "every view of both windows, newest first").toEqual([8, 7, 6, 5, 4, 3, 1]);
  });

  it.each(trials())("without a session bus, keep the second process out of the data folder; the first's writes are kept (trial %i)", async (trial) => {
    const caseName = "2 no session bus: second process kept out";
    recordTrial(caseName, trial, "started");
    const session = await desktop({ bus: false });
    const reports = await pageReports();
    const first = await launchReaped(session, testHostPath, { ORVANEL_TEST_USER_SCRIPT: session.writeFile("turns.js", turnScript(reports.url)) });
    await reports.next("ready");
    const [window = ""] = await session.x11.waitForWindows(1);
    // The folders must be still before the second launch, so that any change to them is its doing.
    // An untouched window writes only the start-up values, which the web view commits 500 ms after
    // the first of them: once they are in the file the folders are still, and two snapshots half a
    // second apart that agree confirm it.
    await startUpWritesCommitted(session);
    const folders = [session.dataHome, join(session.root, "cache")];
    let before = snapshot(...folders);
    await waitFor(
      "the data and cache folders still for 500 ms",
      () => {
        const now = snapshot(...folders);
        const still = JSON.stringify(now) === JSON.stringify(before);
        before = now;
        return still ? true : undefined;
      },
      { intervalMs: 500, lastSeen: () => JSON.stringify(before) },
    );
    const second = session.launch(productPath);
    expect(await second.waitForExit(30_000), second.describe()).toEqual({ code: 0, signal: null });
    await second.closed;
    expect(second.stderrLines).toEqual(["Orvanel is already running"]);
    expect(snapshot(...folders), "the data and cache folders after the second launch").toEqual(before);

    const turn = await takeTurn(session, reports, window);
    await session.x11.closeWindow(window);
    expect(await appEnded(first), first.reaper.describe()).toEqual({ code: 0, signal: null });
    const stored = await session.readStorage();
    const kept = stored.get("favorites") === turn.wrote.favorites && stored.get("history") === turn.wrote.history;
    recordTrial(caseName, trial, kept ? "kept" : "lost", JSON.stringify({ stored: Object.fromEntries(stored), turn }));
    expect({ favorites: stored.get("favorites"), history: stored.get("history") }).toEqual(turn.wrote);
  });
});
