// The presentation in the real window: opened from the reading view, stepped and sized with the
// keyboard a person uses, and closed back to the library exactly as it was. The pictures of a
// verse slide and a chorus slide are kept in ORVANEL_SHOTS (by default /tmp/orvanel-shots) for a
// person to compare with the design.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import type { WebDriver } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { libraryView, openHymn, press, typeQuery, waitForView } from "../webdriver/library-page";
import { settledPicture } from "./library-screen";
import { waitFor } from "./support/wait";

const SHOTS = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";

/** What the presentation shows: its lyrics, the current indicator's label, and the lyric size. */
interface Stage {
  lines: string[];
  chorus: boolean;
  current: string | null;
  size: string | null;
}

function readStage(): Stage | null {
  const lyrics = document.querySelector<HTMLElement>(".presentation .lyrics");
  if (!document.querySelector(".presentation")) return null;
  return {
    lines: [...(lyrics?.querySelectorAll("p") ?? [])].map((p) => p.textContent ?? ""),
    chorus: lyrics?.classList.contains("presentation-chorus") ?? false,
    current: document.querySelector(".slide-indicators .current")?.getAttribute("aria-label") ?? null,
    size: lyrics ? getComputedStyle(lyrics).fontSize : null,
  };
}

/** Waits until the presentation shows what `ready` accepts, with its opacity settled at 1. */
async function waitForStage(driver: WebDriver, what: string, ready: (stage: Stage) => boolean): Promise<Stage> {
  let last: Stage | null = null;
  return waitFor(what, async () => {
    last = await driver.executeScript<Stage | null>(readStage);
    const settled = await driver.executeScript<boolean>(() =>
      document.getAnimations().every((animation) => animation.playState === "finished"),
    );
    return last && settled && ready(last) ? last : undefined;
  }, { timeoutMs: 30_000, lastSeen: () => JSON.stringify(last) });
}

describe("the presentation in the real window", () => {
  const launch = useDrivenLibrary();

  it("steps with the arrow keys, sizes the lyrics, and closes on Escape to the same library", async () => {
    mkdirSync(SHOTS, { recursive: true });
    const { driver, session, window } = await launch();

    // A library state worth keeping: another section, a query, an opened hymn, the sidebar collapsed.
    await press(driver, "aside.nav-sidebar nav button", "Favoritos");
    await typeQuery(driver, "Louvor");
    await waitForView(driver, "the favourites narrowed to hymn 1", (view) => view.rowNumbers.join() === "1");
    await openHymn(driver, "1");
    await press(driver, "button.sidebar-toggle");
    const before = await libraryView(driver);
    expect(before).toMatchObject({ activeSection: "Favoritos2", query: "Louvor", selectedNumber: "1" });

    await press(driver, "button.present");
    const verse = await waitForStage(driver, "the first verse", (stage) => stage.current === "Go to verse 1");
    expect(verse).toMatchObject({ chorus: false, size: "38px" });
    expect(verse.lines[0]).toBe("No princípio, pela Tua voz,");
    await settledPicture(session, window, join(SHOTS, "presentation-verse.png"));

    // The keys go to the window as a keyboard sends them.
    await session.x11.focus(window);
    await session.x11.keys("Right");
    // The indicator moves at the key; the words change once the verse has left, and between its
    // leaving and the chorus's entrance no animation runs: the words are waited for as well.
    const chorus = await waitForStage(driver, "the chorus after verse 1", (stage) => stage.current === "Go to chorus after verse 1" && stage.lines[0] !== verse.lines[0]);
    expect(chorus.chorus).toBe(true);
    expect(chorus.lines[0]).toBe("Cante a criação inteira,");
    await settledPicture(session, window, join(SHOTS, "presentation-chorus.png"));

    await press(driver, ".controls button:last-of-type");
    await waitForView(driver, "the library again", (view) => view.rowNumbers.length > 0);
    await press(driver, "button.present");
    await waitForStage(driver, "slide 0 on reopening", (stage) => stage.current === "Go to verse 1");
    await press(driver, ".controls button:nth-of-type(2)");
    await press(driver, ".controls button:nth-of-type(2)");
    await waitForStage(driver, "the lyrics two steps larger", (stage) => stage.size === "46px");

    await session.x11.focus(window);
    await session.x11.keys("Right", "Right", "Left");
    await waitForStage(driver, "the chorus again after right, right, left", (stage) => stage.current === "Go to chorus after verse 1");
    await session.x11.keys("Escape");
    const after = await waitForView(driver, "the library after Escape");
    expect(after).toEqual(before);
    expect(await driver.executeScript<boolean>(() => document.activeElement === document.querySelector(".search input"))).toBe(false);

    // The size outlives the presentation, the slide does not.
    await press(driver, "button.present");
    expect(await waitForStage(driver, "the presentation once more", (stage) => stage.current === "Go to verse 1")).toMatchObject({ size: "46px" });
  });
});
