/**
 * Two windows of one process, used by real clicks, agree: what one changes appears in the other at
 * once, and a change made in either is applied to what the other changed before, never to a copy
 * that window loaded earlier.
 */
import { describe, expect, it } from "vitest";
import { testHostPath } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";
import { usePageReports } from "./support/page-reports";
import { appEnded, launchReaped } from "./support/reaper";
import { AppWindow, nextPage, watchScript } from "./support/window-view";

describe("two windows of one process", () => {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();

  it("show each other's changes at once, and the store keeps every change of both", async () => {
    const session = await desktop();
    const reports = await pageReports();
    const env = { ORVANEL_TEST_USER_SCRIPT: session.writeFile("watch.js", watchScript(reports.url)) };

    const app = await launchReaped(session, testHostPath, env);
    const [firstId = ""] = await session.x11.waitForWindows(1);
    const a = new AppWindow(session, reports, firstId, await nextPage(reports, []), "window A");
    // B opens while A runs, and loads the same values.
    const second = session.launch(testHostPath, { env });
    expect(await second.waitForExit(30_000), second.describe()).toEqual({ code: 0, signal: null });
    const windows = await session.x11.waitForWindows(2);
    const secondId = windows.find((window) => window !== firstId) ?? "";
    await session.x11.run("xdotool", ["windowmove", "--sync", secondId, "400", "120"]);
    const b = new AppWindow(session, reports, secondId, await nextPage(reports, [a.page]), "window B");
    await b.until("the library at its new place", (v) => v.badge === "2" && v.heart === true && v.at.rows["2"] !== undefined);

    // A first, then B: A unmarks hymn 1 ([4]); B, which loaded [1,4], marks hymn 2.
    await a.click(a.view.at.heart, "the favourite button");
    await b.until("A's unmarked favourite", (v) => v.badge === "1" && v.heart === false);
    await b.clickRow("2");
    await b.until("hymn 2 opened", (v) => v.selected === "2");
    await b.click(b.view.at.heart, "the favourite button");
    await a.until("B's new favourite counted", (v) => v.badge === "2" && v.heart === false);
    await b.until("hymn 2 a favourite", (v) => v.badge === "2" && v.heart === true);

    // B first, then A, while A lists the history: A sees B's views come in, with their time tags.
    await a.click(a.view.at.nav[2], "Histórico");
    await a.until("the history, with B's view of hymn 2", (v) => v.section === "Histórico" && v.rows.join() === "1,2,3,5");
    await b.clickRow("6");
    const listed = await a.until("B's view of hymn 6 listed", (v) => v.rows.join() === "1,2,3,5,6");
    expect(listed.tags["6"]).toBe("Visto agora");
    await a.clickRow("3");
    await b.click(b.view.at.nav[2], "Histórico");
    await b.until("the history with A's view", (v) => v.rows.join() === "1,2,3,5,6");

    // The switches: A turns the references off, B sees it on its settings page and turns the lyrics off.
    await b.click(b.view.at.nav.at(-1), "Settings");
    await b.until("the settings page", (v) => v.switches.join() === "true,true");
    await a.click(a.view.at.nav.at(-1), "Settings");
    await a.until("the settings page", (v) => v.switches.length === 2);
    await a.click(a.view.at.switches[0], "the reference switch");
    await b.until("A's switch", (v) => v.switches.join() === "false,true");
    await b.click(b.view.at.switches[1], "the lyrics switch");
    await a.until("B's switch", (v) => v.switches.join() === "false,false");

    // Interleaved: clicks in both windows one after the other, without waiting for either to redraw.
    await a.click(a.view.at.back, "back");
    await b.click(b.view.at.back, "back");
    await a.until("the library", (v) => v.section === "Hinos" && v.at.rows["7"] !== undefined);
    await b.until("the library", (v) => v.section === "Hinos" && v.at.rows["7"] !== undefined);
    await a.click(a.view.at.heart, "the favourite button of hymn 3");
    await b.clickRow("7");
    await a.clickRow("8");
    await b.until("hymn 7 opened", (v) => v.selected === "7");
    await b.click(b.view.at.heart, "the favourite button of hymn 7");
    for (const window of [a, b]) await window.until("every favourite of both", (v) => v.badge === "4");
    // The service order the same way: A adds hymn 8, B hymn 7, one click after the other.
    await a.click(a.view.at.service, "the service button of hymn 8");
    await b.click(b.view.at.service, "the service button of hymn 7");
    for (const window of [a, b]) await window.until("both hymns in the order", (v) => v.serviceBadge === "2");

    for (const window of [secondId, firstId]) await session.x11.closeWindow(window);
    expect(await appEnded(app), app.reaper.describe()).toEqual({ code: 0, signal: null });
    const stored = await session.readStorage();
    expect(JSON.parse(stored.get("favorites") ?? "null"), "favourites").toEqual([4, 2, 3, 7]);
    const viewed = (JSON.parse(stored.get("history") ?? "[]") as { id: number }[]).map((entry) => entry.id);
    expect(viewed, "history, newest first").toEqual([8, 7, 3, 6, 2, 1, 5]);
    expect([stored.get("searchReference"), stored.get("searchLyrics")], "switches").toEqual(["false", "false"]);
    expect(stored.get("service"), "service order").toBe("[8,7]");
  });
});
