/**
 * The host's side of the projector, on a display with a laptop panel and a projector (Xorg's dummy
 * driver): what the "orvanel" message handler answers, where the audience window goes and what it
 * never takes, and what happens when the projector is unplugged, plugged in again, or its page's
 * web process dies. A page script stands in for the app's page and talks to the host as the app
 * does, so these hold whatever the page draws.
 */
import { describe, expect, it } from "vitest";
import { testHostPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { pageHelpers, type PageReports, usePageReports } from "./support/page-reports";
import { pageScript } from "./support/page-script";
import { processTree, waitUntilEnded } from "./support/proc";
import type { AppProcess } from "./support/processes";
import { waitFor } from "./support/wait";
import { DummyMonitors, LAPTOP, PROJECTOR, startDummyXorg } from "./support/xorg";

const LIVE = { hymnId: 131, index: 3, size: 46, black: false };
/** The projector's idle screen: no hymn. */
const IDLE = { hymnId: null, index: 0, size: 46, black: false };

/**
 * In a main window: reports the monitor list, the answers to malformed messages, opens the
 * audience window on the projector, makes `live` live, and reports every event from the host;
 * a first F9 then makes LIVE live, and a second opens the audience window again. In the audience window:
 * reports what `audience-ready` answers after each load, that it may not send a live slide
 * itself, and the events it gets.
 */
function hostScript(reportUrl: string, live: typeof LIVE | typeof IDLE): string {
  return pageScript(`${pageHelpers(reportUrl)}
  const host = window.webkit.messageHandlers.orvanel;
  const answer = (message) => host.postMessage(message).then((value) => ({ value }), (error) => ({ error: String(error) }));
  const audience = new URLSearchParams(location.search).get("view") === "audience";
  const projector = { type: "open-audience", monitor: ${JSON.stringify(PROJECTOR.name)} };
  addEventListener("orvanel-host", (event) => {
    report(audience ? "audience-event" : "event", event.detail);
  });
  // F9, which the app leaves alone, takes the next step when the test asks: the hymn's slide up,
  // then the audience window opened again ("Tentar de novo").
  const steps = [
    () => answer({ type: "live", state: ${JSON.stringify(LIVE)} }).then((value) => report("slide", value)),
    () => answer(projector).then((value) => report("reopened", value)),
  ];
  addEventListener("keydown", (event) => {
    if (!audience && event.key === "F9") steps.shift()?.();
  });
  (async () => {
    if (audience) {
      report("ready", await answer({ type: "audience-ready" }));
      report("audience-live", await answer({ type: "live", state: ${JSON.stringify(LIVE)} }));
      return;
    }
    report("monitors", await answer({ type: "monitors" }));
    const refused = [];
    for (const message of ["open-audience", 7, null, [], {}, { type: "project" }, { type: "open-audience" },
        { type: "live", state: { hymnId: "131", index: 0, size: 38, black: false } },
        { type: "live", state: { hymnId: 131, index: -1, size: 38, black: false } },
        { type: "audience-ready" }]) {
      refused.push(await answer(message));
    }
    report("refused", refused);
    report("unknown monitor", await answer({ type: "open-audience", monitor: "HDMI-9" }));
    report("opened", await answer(projector));
    report("live", await answer({ type: "live", state: ${JSON.stringify(live)} }));
    report("monitors again", await answer({ type: "monitors" }));
  })();
`);
}

/** The app on the two monitors, its page script reporting, and what it started with. */
interface ProjectorHost {
  session: DesktopSession;
  monitors: DummyMonitors;
  reports: PageReports;
  app: AppProcess;
  /** For `reports.next`: why no report can come any more, once the app has ended. */
  alive: () => string | undefined;
  /** Starts the test host again in the session, with the same page script (a second launch). */
  launchAgain: () => AppProcess;
}

interface ProjectorHostOptions {
  windowManager?: false | "openbox";
  /** What the main window's page makes live once it has opened the audience window. */
  live?: typeof LIVE | typeof IDLE;
}

/**
 * Gives each test of the enclosing `describe` the test host on a laptop panel and a projector
 * (Xorg's dummy driver), its main page having opened the audience window on the projector.
 */
function useProjectorHost(): (options?: ProjectorHostOptions) => Promise<ProjectorHost> {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();
  return async ({ windowManager = false, live = LIVE } = {}) => {
    const session = await desktop({ displayServer: startDummyXorg, windowManager });
    const monitors = await DummyMonitors.setUp(session.x11);
    const reports = await pageReports();
    const script = session.writeFile("host-script.js", hostScript(reports.url, live));
    const launchAgain = () => session.launch(testHostPath, { env: { ORVANEL_TEST_USER_SCRIPT: script } });
    const app = launchAgain();
    const alive = () => (app.running ? undefined : app.describe());
    return { session, monitors, reports, app, alive, launchAgain };
  };
}

/** Waits for the one visible window of `app` with that role. */
async function windowWithRole(session: DesktopSession, app: AppProcess, role: string): Promise<string> {
  return waitFor(`the ${role} window`, async () => {
    if (!app.running) throw new Error(app.describe());
    const [window] = await session.x11.windowsWithRole(role, app.pid);
    return window;
  }, { timeoutMs: 30_000 });
}

async function waitForNoRole(session: DesktopSession, app: AppProcess, role: string): Promise<void> {
  await waitFor(`no ${role} window`, async () => ((await session.x11.windowsWithRole(role, app.pid)).length === 0 ? true : undefined));
}

/** Kills the audience's web process, the one started last, as a crash does. */
function killAudiencePage(app: AppProcess): void {
  const webProcesses = processTree(app.pid).filter((entry) => entry.name.startsWith("WebKitWebProces"));
  expect(webProcesses.length, "the main window's and the audience's web processes").toBeGreaterThanOrEqual(2);
  const newest = webProcesses.reduce((a, b) => (Number(b.started) > Number(a.started) ? b : a));
  process.kill(newest.pid, "SIGKILL");
}

describe("the projector's host side on two monitors", () => {
  const projectorHost = useProjectorHost();

  it.each([
    { windowManager: false as const, what: "with no window manager" },
    { windowManager: "openbox" as const, what: "under openbox" },
  ])("answers the page and puts the audience window over the whole projector, $what", async ({ windowManager }) => {
    const { session, reports, app, alive } = await projectorHost({ windowManager });

    const monitors = (await reports.next("monitors", { alive })).value as { value: { monitors: unknown[] } };
    expect(monitors.value.monitors).toEqual([
      { ...LAPTOP, scale: 1, primary: true, window: true, audience: false },
      { ...PROJECTOR, scale: 1, primary: false, window: false, audience: false },
    ]);
    const refused = (await reports.next("refused", { alive })).value as { error?: string }[];
    expect(refused).toHaveLength(10);
    for (const answer of refused) expect(answer.error ?? "answered").toMatch(/^Error: ./);
    expect((await reports.next("unknown monitor", { alive })).value).toEqual({ value: { opened: false } });
    expect((await reports.next("opened", { alive })).value).toEqual({ value: { opened: true } });
    expect((await reports.next("live", { alive })).value).toEqual({ value: null });
    // A page of the owner's window loaded anew learns from the list that its projector is on.
    const again = (await reports.next("monitors again", { alive })).value as { value: { monitors: { name: string; audience: boolean }[] } };
    expect(again.value.monitors.map(({ name, audience }) => ({ name, audience }))).toEqual([
      { name: LAPTOP.name, audience: false },
      { name: PROJECTOR.name, audience: true },
    ]);

    // The audience page gets the slide that was live before it loaded, and cannot steer itself.
    expect((await reports.next("ready", { alive })).value).toEqual({ value: { state: LIVE } });
    const audienceLive = (await reports.next("audience-live", { alive })).value as { error?: string };
    expect(audienceLive.error ?? "answered").toMatch(/^Error: ./);

    const main = await windowWithRole(session, app, "main");
    const audience = await windowWithRole(session, app, "audience");
    await waitFor("the audience window to cover the projector", async () => {
      const { x, y, width, height } = await session.x11.geometry(audience);
      return x === PROJECTOR.x && y === PROJECTOR.y && width === PROJECTOR.width && height === PROJECTOR.height ? true : undefined;
    }, { timeoutMs: 15_000, lastSeen: async () => JSON.stringify(await session.x11.geometry(audience)) });
    const mainAt = await session.x11.geometry(main);
    expect(mainAt.x + mainAt.width).toBeLessThanOrEqual(LAPTOP.width);

    expect(await session.x11.property(audience, "_NET_WM_STATE")).toMatch(/_NET_WM_STATE_SKIP_TASKBAR/);
    if (windowManager) expect(await session.x11.property(audience, "_NET_WM_STATE")).toMatch(/_NET_WM_STATE_FULLSCREEN/);
    // Input hint off: a window manager never gives it the keyboard.
    expect(await session.x11.property(audience, "WM_HINTS")).toMatch(/Client accepts input or input focus: False/);
    expect(await session.x11.focused()).toBe(String(Number(main)));

    // The last main window closing takes the audience window with it, and the process ends.
    const tree = processTree(app.pid);
    await session.x11.closeWindow(main);
    expect(await app.waitForExit(30_000)).toEqual({ code: 0, signal: null });
    await waitUntilEnded(tree, "the host and its web processes");
  });

  it("closes the audience window when the projector is unplugged, and tells the pages when it is back", async () => {
    const { session, monitors, reports, app, alive } = await projectorHost();
    await reports.next("ready", { alive });
    await windowWithRole(session, app, "audience");

    await monitors.unplug();
    expect((await reports.next("event", { alive })).value).toEqual({ type: "audience-closed" });
    expect((await reports.next("event", { alive })).value).toEqual({ type: "monitors", monitors: [{ ...LAPTOP, scale: 1, primary: true, window: true, audience: false }] });
    await waitForNoRole(session, app, "audience");

    await monitors.plug();
    const back = (await reports.next("event", { alive })).value as { type: string; monitors: { name: string }[] };
    expect(back.type).toBe("monitors");
    expect(back.monitors.map((monitor) => monitor.name)).toEqual([LAPTOP.name, PROJECTOR.name]);
    // Nothing reopens it but the page: the host only reports the monitor.
    expect(await session.x11.windowsWithRole("audience", app.pid)).toEqual([]);
    expect(app.running).toBe(true);
  });

  it("belongs to the window that opened it last, and goes with that window", async () => {
    const { session, reports, app, alive, launchAgain } = await projectorHost();
    await reports.next("ready", { alive });
    const [first] = await session.x11.windowsWithRole("main", app.pid);
    if (first === undefined) throw new Error("no main window");
    const audience = await windowWithRole(session, app, "audience");

    // A second launch opens a second main window in the same process, whose page takes the
    // projector over: the first page is told it lost it, and the one audience window stays.
    const second = launchAgain();
    expect(await second.waitForExit(30_000)).toEqual({ code: 0, signal: null });
    await reports.next("opened", { alive });
    expect((await reports.next("opened", { alive })).value).toEqual({ value: { opened: true } });
    expect((await reports.next("event", { alive })).value).toEqual({ type: "audience-closed" });
    expect(await session.x11.windowsWithRole("audience", app.pid)).toEqual([audience]);
    // The new owner's slide reaches the audience page as it is sent.
    expect((await reports.next("audience-event", { alive })).value).toEqual({ type: "live", state: LIVE });

    const mains = await session.x11.windowsWithRole("main", app.pid);
    const owner = mains.find((window) => window !== first);
    if (owner === undefined) throw new Error(`no second main window among ${mains.join(", ")}`);
    await session.x11.closeWindow(owner);
    await waitForNoRole(session, app, "audience");
    // While the two windows are being destroyed a look at the process's windows can find none.
    await waitFor("the first main window alone", async () =>
      JSON.stringify(await session.x11.windowsWithRole("main", app.pid)) === JSON.stringify([first]) ? true : undefined,
    );
    expect(app.running).toBe(true);
  });

  it("loads the audience page again when its web process dies, and the page gets the live slide again", async () => {
    const { session, reports, app, alive } = await projectorHost();
    await reports.next("ready", { alive });

    killAudiencePage(app);

    expect((await reports.next("ready", { alive })).value).toEqual({ value: { state: LIVE } });
    expect(await session.x11.windowsWithRole("audience", app.pid)).toHaveLength(1);
  });

  it("draws the idle screen itself after three deaths within a minute, tells the owner, and tries a fresh page when asked", async () => {
    const { session, reports, app, alive } = await projectorHost({ live: IDLE });
    expect((await reports.next("ready", { alive })).value).toEqual({ value: { state: IDLE } });
    const main = await windowWithRole(session, app, "main");
    const audience = await windowWithRole(session, app, "audience");
    // The middle of the projector, where the logo is and a slide's lines are.
    const middle = { x: PROJECTOR.x + PROJECTOR.width / 2 - 320, y: PROJECTOR.y + PROJECTOR.height / 2 - 200, width: 640, height: 400 };
    // The page's own idle screen, to which the host's must be alike; then a slide, so that the
    // idle screen seen at the end can only be the host's.
    const pageIdle = await session.screen.waitForSettled(middle, "the audience page's idle screen");
    await session.x11.focus(main);
    await session.x11.keys("F9");
    expect((await reports.next("slide", { alive })).value).toEqual({ value: null });
    const slide = await session.screen.waitForSettled(middle, "the slide on the projector", { unlike: pageIdle });

    for (let death = 1; death <= 2; death++) {
      killAudiencePage(app);
      expect((await reports.next("ready", { alive })).value).toEqual({ value: { state: LIVE } });
    }
    killAudiencePage(app);
    expect((await reports.next("event", { alive })).value).toEqual({ type: "audience-failed" });
    const hostIdle = await session.screen.waitForSettled(middle, "the host's idle screen", { unlike: slide });
    expect(await session.screen.differingPixels(pageIdle, hostIdle), `pixels of ${hostIdle} unlike ${pageIdle}`).toBeLessThan(150);
    expect(await session.x11.windowsWithRole("audience", app.pid)).toEqual([audience]);

    // The owner's page tries again: a fresh page in the same window, whose deaths count anew.
    await session.x11.focus(main);
    await session.x11.keys("F9");
    expect((await reports.next("reopened", { alive })).value).toEqual({ value: { opened: true } });
    expect((await reports.next("ready", { alive })).value).toEqual({ value: { state: LIVE } });
    killAudiencePage(app);
    expect((await reports.next("ready", { alive })).value).toEqual({ value: { state: LIVE } });
    const reloaded = "Orvanel's page ended (the web process crashed): loading it again";
    expect(app.stderrLines.filter((line) => line.startsWith("Orvanel's page"))).toEqual([
      reloaded,
      reloaded,
      "Orvanel's page ended (the web process crashed), 3 times within a minute: showing the idle screen instead of loading it again",
      reloaded,
    ]);

    // Ctrl+Q in the operator's window closes both windows and ends the program.
    const tree = processTree(app.pid);
    await session.x11.focus(main);
    await session.x11.keys("ctrl+q");
    expect(await app.waitForExit(30_000)).toEqual({ code: 0, signal: null });
    await waitUntilEnded(tree, "the host and its web processes");
  }, 240_000);
});
