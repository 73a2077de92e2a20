// The service order in the real window: built in one run, there after a restart, and presented
// from its first hymn to its last with the right arrow alone, and back with the left arrow. The
// picture of the "Culto" section is kept in ORVANEL_SHOTS (by default /tmp/orvanel-shots) for a
// person to compare with the other sections.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import type { WebDriver } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { buildSlides } from "../../ui/presentation/slides";
import { shippedHymn } from "../browser/presentation-page";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { closeApp, openHymn, press, waitForView } from "../webdriver/library-page";
import { settledPicture } from "./library-screen";
import { waitFor } from "./support/wait";

const SHOTS = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";
const ORDER = [3, 2, 7];

/** The count badge of "Culto", if shown. */
const serviceBadge = (driver: WebDriver) =>
  driver.executeScript<string | null>(
    () => [...document.querySelectorAll("aside.nav-sidebar nav button")].find((b) => b.textContent?.includes("Culto"))?.querySelector("em")?.textContent ?? null,
  );

/** What the presentation shows once its animations have ended: the lines and how many indicators. */
async function settledSlide(driver: WebDriver, what: string, expected: { lines: readonly string[]; count: number }): Promise<void> {
  let last: unknown;
  await waitFor(what, async () => {
    last = await driver.executeScript(() => ({
      lines: [...document.querySelectorAll(".presentation .lyrics p")].map((p) => p.textContent ?? ""),
      count: document.querySelectorAll(".slide-indicators button").length,
      settled: document.getAnimations().every((animation) => animation.playState === "finished"),
    }));
    const seen = last as { lines: string[]; count: number; settled: boolean };
    return seen.settled && seen.count === expected.count && seen.lines.join("\n") === expected.lines.join("\n") ? true : undefined;
  }, { timeoutMs: 30_000, lastSeen: () => JSON.stringify(last) });
}

describe("the service order in the real window", () => {
  const driven = useDrivenLibrary();

  it("keeps three hymns added in one run for the next, and presents through them with → and back with ←", async () => {
    const first = await driven();
    const { session } = first;
    let { driver } = first;
    for (const [added, id] of ORDER.entries()) {
      await openHymn(driver, String(id));
      await press(driver, "button.detail-service");
      await waitFor(`hymn ${id} in the order`, async () => ((await serviceBadge(driver)) === String(added + 1) ? true : undefined));
    }
    await closeApp(first);
    expect((await session.readStorage()).get("service")).toBe("[3,2,7]");

    const second = await driven();
    ({ driver } = second);
    expect(await serviceBadge(driver)).toBe("3");
    await press(driver, "aside.nav-sidebar nav button", "Culto");
    await waitForView(driver, "the order listed in its sequence", (view) => view.rowNumbers.join() === "3,2,7");

    // Every slide of the three hymns, in the order they are sung.
    const walk = ORDER.flatMap((id) => {
      const slides = buildSlides(shippedHymn(id));
      return slides.map((slide, index) => ({ id, index, lines: slide.lines, count: slides.length }));
    });
    await openHymn(driver, "3");
    const { window } = second;
    mkdirSync(SHOTS, { recursive: true });
    await settledPicture(session, window, join(SHOTS, "service-section.png"));

    await press(driver, "button.present");
    await settledSlide(driver, "hymn 3's first slide", walk[0]!);
    await session.x11.focus(window);

    for (const step of walk.slice(1)) {
      await session.x11.keys("Right");
      await settledSlide(driver, `→ to hymn ${step.id}, slide ${step.index}`, step);
    }
    // The last slide of the last hymn ends the walk.
    await session.x11.keys("Right");
    await settledSlide(driver, "still hymn 7's last slide", walk.at(-1)!);
    for (const step of walk.slice(0, -1).reverse()) {
      await session.x11.keys("Left");
      await settledSlide(driver, `← to hymn ${step.id}, slide ${step.index}`, step);
    }

    await session.x11.keys("Escape");
    const library = await waitForView(driver, "the library after Escape");
    expect(library).toMatchObject({ selectedNumber: "3", title: shippedHymn(3).title, rowNumbers: ["3", "2", "7"] });
  });
});
