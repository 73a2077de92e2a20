/**
 * A window outlives its page. Killing the window's web process (what a renderer crash or the
 * out-of-memory killer does) must not leave a window that shows its last picture and answers
 * nothing: the host loads the page again in the same window, and after three deaths within a
 * minute stops and says so, with a button that tries again.
 */
import { describe, expect, it } from "vitest";
import { BRAND_TEAL, testHostPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { type PageReports, usePageReports } from "./support/page-reports";
import { processTree } from "./support/proc";
import { appEnded, launchReaped, type ReapedApp } from "./support/reaper";
import { AppWindow, nextPage, watchScript } from "./support/window-view";

const RELOADED = "Orvanel's page ended (the web process crashed): loading it again";
/** The message page's ground: the document's own root ground. */
const MESSAGE_GROUND = "#e8eeed";
const STOPPED = "Orvanel's page ended (the web process crashed), 3 times within a minute: showing a message instead of loading it again";

/** Kills the app's web processes (one per window here), as a crash does, and returns their pids. */
function killWebProcess(app: ReapedApp): number[] {
  const pids = processTree(app.host).filter((entry) => entry.name.startsWith("WebKitWebProces")).map((entry) => entry.pid);
  if (pids.length === 0) throw new Error(`no web process under the host (pid ${app.host})`);
  for (const pid of pids) process.kill(pid, "SIGKILL");
  return pids;
}

/** The host's own stderr lines about its page. */
function pageLines(app: ReapedApp): string[] {
  return app.reaper.stderrLines.filter((line) => line.startsWith("Orvanel's page"));
}

/** Starts the test host with the watching page script; returns the app and its window. */
async function start(session: DesktopSession, reports: PageReports): Promise<{ app: ReapedApp; window: AppWindow }> {
  const env = { ORVANEL_TEST_USER_SCRIPT: session.writeFile("watch.js", watchScript(reports.url)) };
  const app = await launchReaped(session, testHostPath, env);
  const [id = ""] = await session.x11.waitForWindows(1);
  const window = new AppWindow(session, reports, id, await nextPage(reports, []), "the window");
  await window.until("the library", (v) => v.heart === true && v.at.rows["2"] !== undefined);
  return { app, window };
}

describe("a page whose web process dies", () => {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();

  it("comes back in the same window, at the library, with every kept change, and answers clicks", async () => {
    const session = await desktop();
    const reports = await pageReports();
    const { app, window } = await start(session, reports);
    await window.click(window.view.at.heart, "the favourite button");
    await window.until("hymn 1 no longer a favourite", (v) => v.badge === "1" && v.heart === false);
    await window.click(window.view.at.present, "Projectar");
    await window.until("the presentation", (v) => v.presenting);

    const killed = killWebProcess(app);
    const again = new AppWindow(session, reports, window.id, await nextPage(reports, [window.page]), "the window again");
    await again.until("the library with the change kept", (v) => !v.presenting && v.section === "Hinos" && v.badge === "1" && v.heart === false);
    expect(processTree(app.host).map((entry) => entry.pid), "the killed web process").not.toEqual(expect.arrayContaining(killed));
    await again.clickRow("2");
    await again.until("hymn 2 opened", (v) => v.selected === "2", 5_000);
    expect(pageLines(app)).toEqual([RELOADED]);

    await session.x11.closeWindow(window.id);
    expect(await appEnded(app), app.reaper.describe()).toEqual({ code: 0, signal: null });
    const stored = await session.readStorage();
    expect(stored.get("favorites")).toBe("[4]");
    expect((JSON.parse(stored.get("history") ?? "[]") as { id: number }[])[0]?.id).toBe(2);
  });

  it("stops reloading after three deaths within a minute and shows a message whose button brings the library back", async () => {
    const session = await desktop();
    const reports = await pageReports();
    const { app, window } = await start(session, reports);
    const pages = [window.page];
    for (let death = 1; death <= 2; death++) {
      killWebProcess(app);
      pages.push(await nextPage(reports, pages));
    }
    killWebProcess(app);
    // The message is the host's own page, which no test script reaches: it is seen on the screen,
    // a card in the app's colours centred on the window's pale ground, with the button in brand teal.
    const origin = await session.x11.geometry(window.id);
    const at = (x: number, y: number): [number, number] => [origin.x + x, origin.y + y];
    await session.screen.waitForPixel(...at(8, 450), MESSAGE_GROUND, "the message's ground where the sidebar was");
    await session.screen.waitForPixel(...at(660, 472), BRAND_TEAL, "the button");
    expect(pageLines(app)).toEqual([RELOADED, RELOADED, STOPPED]);

    await session.x11.run("xdotool", ["mousemove", "--sync", ...at(720, 472).map(String), "click", "1"]);
    const back = new AppWindow(session, reports, window.id, await nextPage(reports, pages), "the window again");
    await back.until("the library", (v) => v.section === "Hinos" && v.heart === true);
    await back.clickRow("2");
    await back.until("hymn 2 opened", (v) => v.selected === "2", 5_000);
    // No page died meanwhile: one line for each of the three deaths and nothing more.
    expect(pageLines(app)).toHaveLength(3);
  });
});
