/**
 * The projector as a church uses it, in the real windows on a laptop panel (DUMMY0, 1440 × 900)
 * and a projector (DUMMY1, 1920 × 1080 at 1440,0) of Xorg's dummy driver: "Projectar" puts the
 * audience window over the whole projector and leaves the operator view on the laptop; keys typed
 * into the main window step, black out and end what the projector shows, as pictures of the
 * projector's region prove; the projector unplugged mid-hymn leaves the single-window presentation
 * at the same slide, and plugged in again brings the operator view back. The pictures are kept in
 * ORVANEL_SHOTS (by default /tmp/orvanel-shots) for a person to look at.
 */
import { execFile } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import type { WebDriver } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { buildSlides } from "../../ui/presentation/slides";
import { shippedHymn } from "../browser/presentation-page";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { libraryView, openHymn, press, typeQuery, waitForView } from "../webdriver/library-page";
import { differingPixels, settledPicture } from "./library-screen";
import type { DesktopSession } from "./support/desktop-session";
import { sameColour } from "./support/pixels";
import { waitFor } from "./support/wait";
import { DummyMonitors, LAPTOP, PROJECTOR, startDummyXorg } from "./support/xorg";

const run = promisify(execFile);
const SHOTS = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";
/** The stage's ground, in the presentation and on the projector. */
const STAGE_TEAL = "#064d59";

/** Which view the main window shows, and where the hymn is in it. */
interface MainView {
  view: "operator" | "presentation" | "library";
  /** The live slide's position among the hymn's slides. */
  index: number;
  black: boolean | null;
}

function readMain(): MainView {
  const cards = [...document.querySelectorAll(".operator .operator-card")];
  if (cards.length > 0) {
    return {
      view: "operator",
      index: cards.findIndex((card) => card.classList.contains("live")),
      black: document.querySelector(".operator-black")?.getAttribute("aria-pressed") === "true",
    };
  }
  const indicators = [...document.querySelectorAll(".presentation .slide-indicators button")];
  if (indicators.length > 0) {
    return { view: "presentation", index: indicators.findIndex((button) => button.classList.contains("current")), black: null };
  }
  return { view: "library", index: -1, black: null };
}

async function waitForMain(driver: WebDriver, what: string, ready: (view: MainView) => boolean): Promise<MainView> {
  let last: MainView | undefined;
  return waitFor(what, async () => {
    last = await driver.executeScript<MainView>(readMain);
    return ready(last) ? last : undefined;
  }, { timeoutMs: 30_000, lastSeen: () => JSON.stringify(last) });
}

/** What the operator view says comes next: the header's "A seguir" and the next-slide panel, line by line. */
interface OperatorNext {
  title: string | null;
  following: string | null;
  panel: string[];
  preview: string[];
}

function readOperatorNext(): OperatorNext {
  return {
    title: document.querySelector(".operator-header h1")?.textContent ?? null,
    following: document.querySelector(".operator-following")?.textContent ?? null,
    panel: [...(document.querySelector(".operator-next")?.children ?? [])].map((child) => child.textContent ?? ""),
    preview: [...document.querySelectorAll(".operator-preview .lyrics p")].map((line) => line.textContent ?? ""),
  };
}

async function audienceWindows(session: DesktopSession): Promise<string[]> {
  return session.x11.windowsWithRole("audience");
}

/** Waits for the audience window to cover the projector exactly, and returns it. */
async function waitForAudience(session: DesktopSession): Promise<string> {
  let last = "none";
  return waitFor("the audience window over the whole projector", async () => {
    const [window] = await audienceWindows(session);
    if (!window) return undefined;
    const at = await session.x11.geometry(window);
    last = JSON.stringify(at);
    const exact = at.x === PROJECTOR.x && at.y === PROJECTOR.y && at.width === PROJECTOR.width && at.height === PROJECTOR.height;
    return exact ? window : undefined;
  }, { timeoutMs: 30_000, lastSeen: () => last });
}

/** The largest channel value in the picture: 0 when every pixel is black. */
async function brightest(picture: string): Promise<number> {
  const { stdout } = await run("identify", ["-format", "%[max]", picture]);
  return Number(stdout.trim());
}

describe("the projector on a laptop with a projector", () => {
  // Openbox, as on a user's desktop: it frames and places the main window, performs the full
  // screen, and would give a new window the focus if the audience window took it. The two monitors
  // are up before the app starts, as on a laptop already plugged into its projector.
  let monitors: DummyMonitors | undefined;
  const driven = useDrivenLibrary({
    session: { displayServer: startDummyXorg, windowManager: "openbox" },
    prepare: async (session) => {
      monitors = await DummyMonitors.setUp(session.x11);
    },
  });

  it("projects on the projector, steers from the laptop, and survives the projector's cable", async () => {
    const app = await driven();
    const { driver, session } = app;
    if (!monitors) throw new Error("the monitors were not set up");
    mkdirSync(SHOTS, { recursive: true });
    const [main] = await session.x11.windowsWithRole("main");
    if (main === undefined) throw new Error("no main window");

    // A library state worth finding again: another section, a query, a hymn opened from it.
    await press(driver, "aside.nav-sidebar nav button", "Favoritos");
    await typeQuery(driver, "Louvor");
    await waitForView(driver, "the favourites narrowed to hymn 1", (view) => view.rowNumbers.join() === "1");
    await openHymn(driver, "1");
    const library = await libraryView(driver);

    await press(driver, "button.present");
    const audience = await waitForAudience(session);
    const mainAt = await session.x11.geometry(main);
    expect(mainAt.x + mainAt.width).toBeLessThanOrEqual(LAPTOP.width);
    expect(mainAt.y + mainAt.height).toBeLessThanOrEqual(LAPTOP.height);
    await waitForMain(driver, "the operator view at the first slide", (view) => view.view === "operator" && view.index === 0);
    await settledPicture(session, main, join(SHOTS, "operator-view.png"));
    const first = await settledPicture(session, audience, join(SHOTS, "audience-live.png"));
    expect(sameColour(await session.screen.pixel(PROJECTOR.x + 4, PROJECTOR.y + 4), STAGE_TEAL, 3)).toBe(true);

    // Keys typed into the main window, as an operator or a presenter remote sends them.
    await session.x11.focus(main);
    await session.x11.keys("Right");
    await waitForMain(driver, "the second slide live", (view) => view.index === 1);
    const second = await settledPicture(session, audience, join(SHOTS, "audience-second.png"));
    expect(await differingPixels(first, second)).toBeGreaterThan(1000);
    await session.x11.keys("Prior");
    await waitForMain(driver, "the first slide live again", (view) => view.index === 0);
    expect(await differingPixels(first, await settledPicture(session, audience, join(SHOTS, "audience-back.png")))).toBe(0);

    await session.x11.keys("b");
    await waitForMain(driver, "black on", (view) => view.black === true);
    const black = await settledPicture(session, audience, join(SHOTS, "audience-black.png"));
    expect(await brightest(black)).toBe(0);
    await session.x11.keys("b");
    await waitForMain(driver, "black off", (view) => view.black === false);
    expect(await differingPixels(first, await settledPicture(session, audience, join(SHOTS, "audience-unblack.png")))).toBe(0);

    // Escape ends the hymn: the projector shows the idle screen, the laptop the library as left.
    await session.x11.keys("Escape");
    expect(await waitForView(driver, "the library after Escape")).toEqual(library);
    const idle = await settledPicture(session, audience, join(SHOTS, "audience-idle.png"));
    expect(await differingPixels(first, idle)).toBeGreaterThan(1000);
    expect(sameColour(await session.screen.pixel(PROJECTOR.x + 4, PROJECTOR.y + 4), STAGE_TEAL, 3)).toBe(true);
    expect(await audienceWindows(session)).toEqual([audience]);

    // Mid-hymn, the projector's cable comes out, and goes back in.
    await press(driver, "button.present");
    await waitForMain(driver, "the operator view again", (view) => view.view === "operator");
    await session.x11.focus(main);
    await session.x11.keys("Next", "Next");
    await waitForMain(driver, "the third slide live", (view) => view.index === 2);
    await monitors.unplug();
    await waitForMain(driver, "the single-window presentation at the third slide", (view) => view.view === "presentation" && view.index === 2);
    await waitFor("no audience window", async () => ((await audienceWindows(session)).length === 0 ? true : undefined));
    expect(app.server.running).toBe(true);

    await monitors.plug();
    await waitForMain(driver, "the operator view at the third slide", (view) => view.view === "operator" && view.index === 2);
    await waitForAudience(session);
    // Some twenty settled pictures of a 1920 x 1080 region on a shared machine.
  }, 300_000);

  it("on a hymn's last slide in the order, says the same next hymn in the header and the next-slide panel, and → projects it", async () => {
    const { driver, session } = await driven();
    const [main] = await session.x11.windowsWithRole("main");
    if (main === undefined) throw new Error("no main window");
    mkdirSync(SHOTS, { recursive: true });
    const first = shippedHymn(1);
    const second = shippedHymn(3);
    for (const [added, id] of ["1", "3"].entries()) {
      await openHymn(driver, id);
      await press(driver, "button.detail-service");
      await waitFor(`hymn ${id} in the order`, async () => {
        const badge = await driver.executeScript<string | null>(
          () => [...document.querySelectorAll("aside.nav-sidebar nav button")].find((b) => b.textContent?.includes("Culto"))?.querySelector("em")?.textContent ?? null,
        );
        return badge === String(added + 1) ? true : undefined;
      });
    }
    await openHymn(driver, "1");
    await press(driver, "button.present");
    const audience = await waitForAudience(session);
    await waitForMain(driver, "the operator view at the first slide", (view) => view.view === "operator" && view.index === 0);

    await session.x11.focus(main);
    await session.x11.keys("End");
    const lastIndex = buildSlides(first).length - 1;
    await waitForMain(driver, "hymn 1's last slide live", (view) => view.index === lastIndex);
    const atEnd = await driver.executeScript<OperatorNext>(readOperatorNext);
    expect(atEnd.following).toBe(`A seguir: ${second.number} ${second.title}`);
    expect(atEnd.panel).toEqual([`Hino ${second.number} · ${second.title}`, "Verso 1", ...second.verses[0]!]);
    await settledPicture(session, main, join(SHOTS, "operator-next-hymn.png"));
    const last = await settledPicture(session, audience, join(SHOTS, "audience-last-slide.png"));

    // What both said comes next is what → puts on the projector.
    await session.x11.keys("Right");
    await waitForMain(driver, "hymn 3's first slide live", (view) => view.view === "operator" && view.index === 0);
    let after: OperatorNext | undefined;
    await waitFor("the operator view on hymn 3, its preview settled", async () => {
      after = await driver.executeScript<OperatorNext>(readOperatorNext);
      return after.title === second.title && after.preview.join("\n") === second.verses[0]!.join("\n") ? true : undefined;
    }, { timeoutMs: 30_000, lastSeen: () => JSON.stringify(after) });
    const next = await settledPicture(session, audience, join(SHOTS, "audience-next-hymn.png"));
    expect(await differingPixels(last, next)).toBeGreaterThan(1000);

    // On the last slide of the last hymn, nothing follows in either place.
    await session.x11.keys("End");
    await waitFor("the end of the order", async () => {
      after = await driver.executeScript<OperatorNext>(readOperatorNext);
      return after.panel.join() === "Fim do hino" ? true : undefined;
    }, { timeoutMs: 30_000, lastSeen: () => JSON.stringify(after) });
    expect(after?.following).toBeNull();
  }, 300_000);
});
