/**
 * The projector as a church uses it, in the real windows on a laptop panel (DUMMY0, 1440 × 900)
 * and a projector (DUMMY1, 1920 × 1080 at 1440,0) of Xorg's dummy driver: "Projectar" puts the
 * audience window over the whole projector and leaves the operator view on the laptop; keys typed
 * into the main window step, black out and end what the projector shows, as pictures of the
 * projector's region prove; black ends with the hymn, and the next hymn starts visible; the
 * projector unplugged mid-hymn leaves the single-window presentation at the same slide, and plugged
 * in again brings the operator view back; unplugged between hymns, it gets the idle screen back.
 * The words of a long and a short hymn fill the projector's middle at 1920 × 1080 and 1024 × 768.
 * The pictures are kept in ORVANEL_SHOTS (by default /tmp/orvanel-shots) for a person to look at.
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

/** Waits for the audience window to cover the projector (of `size`) exactly, and returns it. */
async function waitForAudience(session: DesktopSession, size: { width: number; height: number } = PROJECTOR): Promise<string> {
  let last = "none";
  return waitFor("the audience window over the whole projector", async () => {
    const [window] = await audienceWindows(session);
    if (!window) return undefined;
    const at = await session.x11.geometry(window);
    last = JSON.stringify(at);
    const exact = at.x === PROJECTOR.x && at.y === PROJECTOR.y && at.width === size.width && at.height === size.height;
    return exact ? window : undefined;
  }, { timeoutMs: 30_000, lastSeen: () => last });
}

/** Waits until the settled picture of `window` is `expected`, pixel for pixel. */
async function waitForPicture(session: DesktopSession, window: string, path: string, expected: string, what: string): Promise<void> {
  let differing = -1;
  await waitFor(what, async () => {
    differing = await differingPixels(expected, await settledPicture(session, window, path));
    return differing === 0 ? true : undefined;
  }, { timeoutMs: 30_000, lastSeen: () => `${differing} pixels differ; the last picture is ${path}` });
}

/** Whether the library says "Projecção ligada". */
function projectionOn(driver: WebDriver): Promise<boolean> {
  return driver.executeScript<boolean>(() => document.querySelector(".projection-status")?.textContent?.includes("Projecção ligada") === true);
}

/** The box of the words in a picture of the stage: everything that is not the teal ground. */
async function wordsBox(picture: string): Promise<{ width: number; height: number }> {
  const { stdout } = await run("convert", [picture, "-bordercolor", STAGE_TEAL, "-border", "1", "-fuzz", "10%", "-trim", "-format", "%w %h", "info:"]);
  const [width, height] = stdout.trim().split(" ").map(Number);
  return { width: width ?? 0, height: height ?? 0 };
}

/** The colour of a picture's top left pixel, as "#rrggbb". */
async function cornerColour(picture: string): Promise<string> {
  const { stdout } = await run("convert", [picture, "-crop", "1x1+0+0", "+repage", "-depth", "8", "txt:-"]);
  return /#([0-9A-Fa-f]{6})\b/.exec(stdout)?.[0].toLowerCase() ?? "none";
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

    // Black, then Escape: the hymn ends and black with it. The projector shows the idle screen,
    // the laptop the library as left.
    await session.x11.keys("b");
    await waitForMain(driver, "black on again", (view) => view.black === true);
    await session.x11.keys("Escape");
    expect(await waitForView(driver, "the library after Escape")).toEqual(library);
    await session.screen.waitForPixel(PROJECTOR.x + 4, PROJECTOR.y + 4, STAGE_TEAL, "the idle screen's ground after black and Escape");
    const idle = await settledPicture(session, audience, join(SHOTS, "audience-idle.png"));
    expect(await differingPixels(first, idle)).toBeGreaterThan(1000);
    expect(await brightest(idle)).toBeGreaterThan(0);
    expect(await audienceWindows(session)).toEqual([audience]);

    // The next hymn starts at its first slide, visible: the same picture as the first time.
    await press(driver, "button.present");
    await waitForMain(driver, "the operator view again, not black", (view) => view.view === "operator" && view.index === 0 && view.black === false);
    await waitForPicture(session, audience, join(SHOTS, "audience-again.png"), first, "the next hymn's first slide, as the first time");

    // Mid-hymn, the projector's cable comes out, and goes back in.
    await session.x11.focus(main);
    await session.x11.keys("Next", "Next");
    await waitForMain(driver, "the third slide live", (view) => view.index === 2);
    await monitors.unplug();
    await waitForMain(driver, "the single-window presentation at the third slide", (view) => view.view === "presentation" && view.index === 2);
    await waitFor("no audience window", async () => ((await audienceWindows(session)).length === 0 ? true : undefined));
    expect(app.server.running).toBe(true);

    await monitors.plug();
    await waitForMain(driver, "the operator view at the third slide", (view) => view.view === "operator" && view.index === 2);
    const back = await waitForAudience(session);

    // Between hymns, with the library saying "Projecção ligada", the cable comes out and goes back
    // in: the idle screen is put back over the projector, never the desktop.
    await session.x11.focus(main);
    await session.x11.keys("Escape");
    await waitForView(driver, "the library after the hymn");
    await session.screen.waitForPixel(PROJECTOR.x + 4, PROJECTOR.y + 4, STAGE_TEAL, "the idle screen before the unplug");
    await waitForPicture(session, back, join(SHOTS, "audience-idle-before-unplug.png"), idle, "the idle screen before the unplug");
    await monitors.unplug();
    await waitFor("no audience window", async () => ((await audienceWindows(session)).length === 0 ? true : undefined));
    await monitors.plug();
    const replugged = await waitForAudience(session);
    // A new audience window: its page paints a moment after the window is mapped.
    await waitForPicture(session, replugged, join(SHOTS, "audience-idle-replugged.png"), idle, "the idle screen on the projector plugged in again");
    expect(await projectionOn(driver)).toBe(true);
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

describe("the words on the projector", () => {
  let monitors: DummyMonitors | undefined;
  const driven = useDrivenLibrary({
    session: { displayServer: startDummyXorg },
    prepare: async (session) => {
      monitors = await DummyMonitors.setUp(session.x11);
    },
  });

  it("keeps the presentation in the window when the laptop's own screen is chosen, and says why", async () => {
    const { driver, session } = await driven();
    mkdirSync(SHOTS, { recursive: true });
    const [main] = await session.x11.windowsWithRole("main");
    if (main === undefined) throw new Error("no main window");
    await press(driver, ".aside-bottom button");
    const own = "Este é o ecrã da janela do Orvanel: a projecção fica na janela.";
    const said = () => driver.executeScript<string | null>(() => document.querySelector(".projector-own")?.textContent ?? null);
    // The host names the laptop's panel as the window's monitor.
    await waitFor("the laptop's panel listed", async () =>
      (await driver.executeScript<boolean>(() => [...document.querySelectorAll(".settings-select option")].some((option) => option.textContent?.startsWith("DUMMY0")))) ? true : undefined,
    );
    expect(await said()).toBeNull();
    await press(driver, ".settings-select option", "DUMMY0");
    await waitFor("the row's word on it", async () => ((await said()) === own ? true : undefined));
    await settledPicture(session, main, join(SHOTS, "settings-window-monitor.png"));

    await press(driver, ".settings-back");
    await waitForView(driver, "the library");
    await press(driver, "button.present");
    await waitForMain(driver, "the presentation in the window", (view) => view.view === "presentation");
    expect(await audienceWindows(session)).toEqual([]);
  });

  it("fill the projector's middle, 90 % of its width or 80 % of its height, for a long and a short hymn at 1920 x 1080 and 1024 x 768", async () => {
    const { driver, session } = await driven();
    if (!monitors) throw new Error("the monitors were not set up");
    mkdirSync(SHOTS, { recursive: true });
    const measured: string[] = [];
    // Hymn 44 has verses of eight lines, hymn 61 four short lines.
    for (const projector of [{ width: 1920, height: 1080 }, { width: 1024, height: 768 }]) {
      if (projector.width !== PROJECTOR.width) {
        // Another projector on the same cable: the idle screen comes back on it at its size.
        await monitors.unplug();
        await waitFor("no audience window", async () => ((await audienceWindows(session)).length === 0 ? true : undefined));
        await monitors.projectorMode(projector.width, projector.height);
      }
      for (const hymn of ["44", "61"]) {
        await openHymn(driver, hymn);
        await press(driver, "button.present");
        const audience = await waitForAudience(session, projector);
        await waitForMain(driver, `hymn ${hymn} in the operator view`, (view) => view.view === "operator" && view.index === 0);
        const path = join(SHOTS, `words-${hymn}-${projector.width}x${projector.height}.png`);
        let seen = "";
        // The page may not have painted yet, or the idle screen's logo (96 px) may still be up for
        // a moment: wait for the words on the stage's ground.
        const box = await waitFor(`the words of hymn ${hymn} on the projector`, async () => {
          const picture = await settledPicture(session, audience, path);
          const words = await wordsBox(picture);
          const corner = await cornerColour(picture);
          seen = `${words.width} x ${words.height}, ${corner} in the corner`;
          return sameColour(corner, STAGE_TEAL, 3) && words.width > 200 ? words : undefined;
        }, { timeoutMs: 30_000, lastSeen: () => seen });
        measured.push(`hymn ${hymn} at ${projector.width} x ${projector.height}: ${box.width} x ${box.height}`);
        const limit = { width: projector.width * 0.9, height: projector.height * 0.8 };
        expect(box.width, measured.at(-1)).toBeLessThanOrEqual(limit.width);
        expect(box.height, measured.at(-1)).toBeLessThanOrEqual(limit.height);
        // The glyphs' box is a little inside the lines' boxes that were fitted; a quarter of the
        // width, as the words had at a fixed size, is far from it.
        expect(Math.max(box.width / limit.width, box.height / limit.height), measured.at(-1)).toBeGreaterThan(0.8);
        await press(driver, "button.operator-end");
        await waitForView(driver, `the library after hymn ${hymn}`);
      }
    }
    console.info(measured.join("\n"));
  }, 300_000);
});
