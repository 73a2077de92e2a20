/**
 * No change lost: a favourite toggled and a switch flipped survive every way the app can end, and
 * two windows of one process lose none of each other's writes. Each trial looks at the store
 * itself (WebKit's SQLite file) once every process of the app has ended, not at what the page
 * believes. The page script acts inside the page because the trial must know the moment of the
 * change; the test host runs the product's start routine and shell unchanged.
 *
 * Trials: RELIABILITY_TRIALS per case (see support/trials.ts); `make reliability` prints the table.
 */
import { readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { productPath, testHostPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { pageHelpers, type PageReports, type Report, usePageReports } from "./support/page-reports";
import { pageScript } from "./support/page-script";
import { processTree } from "./support/proc";
import { appEnded, launchReaped, type ReapedApp } from "./support/reaper";
import { recordTrial, trials } from "./support/trials";

const delay = (ms: number) => new Promise((resolve) => setTimeout(resolve, Math.max(0, ms)));

/**
 * Hymn 1 is selected at start and is a favourite by default ([1,4]); the script unmarks it, opens
 * the settings and turns the reference switch off, then reports once both writes are in the page's
 * store. It waits a second after the first render first, so that the change comes in use and not
 * inside the start-up writes' own commit.
 */
function changeScript(reportUrl: string): string {
  return pageScript(`${pageHelpers(reportUrl)}
  (async () => {
    await rendered();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await click(".detail-favorite");
    await until(() => localStorage.getItem("favorites") === "[4]", "the favourites written");
    await click(".aside-bottom button");
    await click(".settings-switch");
    await until(() => localStorage.getItem("searchReference") === "false", "the switch written");
    report("changed", null);
  })();`);
}

interface Ending {
  name: string;
  /** Ends the app, given the moment the page reported its change. */
  end(session: DesktopSession, app: ReapedApp, changed: Report): Promise<void>;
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
    async end(_session, app, changed) {
      await delay(changed.receivedAt + 100 - Date.now());
      await signalHost(app, "SIGKILL");
    },
  },
  {
    name: "1c host sent SIGTERM at once",
    end: (_session, app) => signalHost(app, "SIGTERM"),
  },
  {
    name: "1d power cut: host and every helper killed (SIGKILL) 1 s after the change",
    async end(_session, app, changed) {
      await delay(changed.receivedAt + 1000 - Date.now());
      for (const { pid } of processTree(app.host)) process.kill(pid, "SIGKILL");
    },
  },
];

describe("no change lost", () => {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();

  describe.each(ENDINGS)("$name", (ending) => {
    it.each(trials())("keeps the favourite and the switch (trial %i)", async (trial) => {
      recordTrial(ending.name, trial, "started");
      const session = await desktop();
      const reports = await pageReports();
      const script = session.writeFile("change.js", changeScript(reports.url));
      const app = await launchReaped(session, testHostPath, { ORVANEL_TEST_USER_SCRIPT: script });
      const changed = await reports.next("changed", { alive: () => (app.reaper.running ? undefined : app.reaper.describe()) });

      await ending.end(session, app, changed);
      const status = await appEnded(app);
      const stored = await session.readStorage();
      const kept = stored.get("favorites") === "[4]" && stored.get("searchReference") === "false";
      recordTrial(ending.name, trial, kept ? "kept" : "lost", JSON.stringify(Object.fromEntries(stored)));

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
  });

  it.each(trials())("without a session bus, keep the second process out of the data folder; the first's writes are kept (trial %i)", async (trial) => {
    const caseName = "2 no session bus: second process kept out";
    recordTrial(caseName, trial, "started");
    const session = await desktop({ bus: false });
    const reports = await pageReports();
    const first = await launchReaped(session, testHostPath, { ORVANEL_TEST_USER_SCRIPT: session.writeFile("turns.js", turnScript(reports.url)) });
    await reports.next("ready");
    const [window = ""] = await session.x11.waitForWindows(1);
    // The start-up writes are committed 500 ms after the first of them; then the folders are still.
    await delay(1500);

    const folders = [session.dataHome, join(session.root, "cache")];
    const before = snapshot(...folders);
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
