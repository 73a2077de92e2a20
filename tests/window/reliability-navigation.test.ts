/**
 * Every way out of the app fails, and the document stays with its state: a link dropped on the
 * window from another program, a plain external link, one that asks for a new window, and
 * `window.open` from a click. navigation.test.ts holds the refusals themselves for a script's
 * `location.href` and a new-window link; here a user's state is made first, and must be
 * unchanged in the same document afterwards, and in the store once the app has ended.
 */
import { createServer } from "node:net";
import { describe, expect, it } from "vitest";
import { testHostPath } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";
import { dropUri } from "./support/drag";
import { pageHelpers, usePageReports } from "./support/page-reports";
import { pageScript } from "./support/page-script";
import { appEnded, launchReaped } from "./support/reaper";
import { waitFor } from "./support/wait";

/** A loopback port that nothing listens on: nothing leaves the machine even if a load starts. */
async function unusedPort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => (typeof address === "object" && address ? resolve(address.port) : reject(new Error("no port"))));
    });
  });
}

/** Where the page puts its three ways out, in CSS pixels from the window's top-left corner. */
const EXITS = {
  plain: { x: 1000, y: 760 },
  blank: { x: 1100, y: 760 },
  open: { x: 1200, y: 760 },
};

/**
 * Makes a user's state (hymn 1's favourite taken away, a search, a hymn opened from its results),
 * puts the three ways out on the page, and on F9 reports what the window shows and whether it is
 * still the same document.
 */
function stayScript(reportUrl: string, away: string): string {
  const exit = (id: string, { x, y }: { x: number; y: number }) =>
    `${id}.style.cssText = "position:fixed;left:${x - 20}px;top:${y - 20}px;width:40px;height:40px;z-index:2147483646;background:#f80;display:block";`;
  return pageScript(`${pageHelpers(reportUrl)}
  const state = () => ({
    document: window.__stay,
    count: document.querySelectorAll(".nav-sidebar nav button")[1].querySelector("em")?.textContent ?? null,
    query: document.querySelector(".search input")?.value,
    selected: document.querySelector(".hymn-sidebar-item.selected span")?.textContent,
    title: document.querySelector(".hymn-detail h1")?.textContent,
  });
  (async () => {
    await rendered();
    window.__stay = Math.random().toString(36).slice(2);
    await click(".detail-favorite");
    await until(() => !document.querySelector(".detail-favorite").classList.contains("active"), "hymn 1 no longer a favourite");
    const input = document.querySelector(".search input");
    input.value = "senhor";
    input.dispatchEvent(new Event("input", { bubbles: true }));
    await until(() => document.querySelectorAll(".hymn-sidebar-item").length > 1, "the search's results");
    document.querySelectorAll(".hymn-sidebar-item")[1].click();
    await until(() => document.querySelector(".hymn-sidebar-item.selected"), "the opened hymn");

    const plain = document.createElement("a");
    plain.href = "${away}/plain-link";
    ${exit("plain", EXITS.plain)}
    const blank = document.createElement("a");
    blank.href = "${away}/new-window-link";
    blank.target = "_blank";
    ${exit("blank", EXITS.blank)}
    const open = document.createElement("button");
    open.addEventListener("click", () => {
      const opened = window.open("${away}/window-open");
      report("window.open", { returned: opened === null ? null : typeof opened, gesture: navigator.userActivation?.isActive ?? null });
    });
    ${exit("open", EXITS.open)}
    document.documentElement.append(plain, blank, open);
    addEventListener("keydown", (event) => {
      if (event.key === "F9") report("state", state());
    });
    report("ready", state());
  })();`);
}

describe("navigation away from the app", () => {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();

  it("is refused for a dropped link, an external link, a new-window link, and window.open opens nothing; the document keeps its state", async () => {
    const session = await desktop();
    const reports = await pageReports();
    const away = `http://127.0.0.1:${await unusedPort()}`;
    const app = await launchReaped(session, testHostPath, {
      ORVANEL_TEST_USER_SCRIPT: session.writeFile("stay.js", stayScript(reports.url, away)),
      G_MESSAGES_DEBUG: "Orvanel",
    });
    const alive = () => (app.reaper.running ? undefined : app.reaper.describe());
    const ready = (await reports.next("ready", { alive })).value as Record<string, unknown>;
    expect(ready).toMatchObject({ count: "1", query: "senhor" });
    expect(ready.selected).toBeTruthy();
    const [window = ""] = await session.x11.waitForWindows(1);
    const { x, y } = await session.x11.geometry(window);

    // The host's policy reports each refusal as it decides it.
    const refused = (what: string) =>
      waitFor(`the host to refuse ${what}`, () => (app.reaper.stdout.includes(`refused ${what}`) ? true : undefined), {
        lastSeen: () => `stdout ${JSON.stringify(app.reaper.stdout.slice(-2000))}; ${app.reaper.describe()}`,
      });
    const click = ({ x: left, y: top }: { x: number; y: number }) =>
      session.x11.run("xdotool", ["mousemove", "--sync", String(x + left), String(y + top), "click", "1"]);

    await dropUri(session, `${away}/dropped-link`, x + 900, y + 450);
    await refused(`navigation to ${away}/dropped-link`);
    await click(EXITS.plain);
    await refused(`navigation to ${away}/plain-link`);
    await click(EXITS.blank);
    await refused(`a new window for ${away}/new-window-link`);
    // window.open never reaches the policy: the web view answers it itself, with no new view
    // because the host offers none.
    await click(EXITS.open);
    expect((await reports.next("window.open", { alive })).value, "window.open from a click").toEqual({ returned: null, gesture: true });

    await session.x11.focus(window);
    await session.x11.keys("F9");
    expect((await reports.next("state", { alive })).value, "the page after the four refusals").toEqual(ready);
    // The drop leaves GTK's 1 x 1 drag windows (titled after the program) off the screen; any
    // window of a real size would be a new one.
    const sized: string[] = [];
    for (const other of await session.x11.windows()) if ((await session.x11.geometry(other)).width > 1) sized.push(other);
    expect(sized, "windows titled Orvanel").toEqual([window]);

    await session.x11.closeWindow(window);
    expect(await appEnded(app), app.reaper.describe()).toEqual({ code: 0, signal: null });
    expect((await session.readStorage()).get("favorites")).toBe("[4]");
  });
});
