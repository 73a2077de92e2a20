/**
 * A slide change in the real web view: the test host under WebDriver with the product's renderer
 * setting (DMA-BUF renderer off, so that Xvfb gets its frames), no network, the window at its
 * default size. Hymn 131's presentation is opened from its row and its present button; each
 * ArrowRight or ArrowLeft is a real key event through WebDriver, and the page records, as in the
 * Chromium benchmark beside this file, the time from the keydown to the entering slide's first
 * frame and the animation frame deltas over the whole 0.44 s step.
 */
import { By, Key, type WebDriver } from "selenium-webdriver";
import { openHymn, startLibrary, waitForView } from "../../tests/webdriver/library-page";
import { DesktopSession } from "../../tests/window/support/desktop-session";
import { waitFor } from "../../tests/window/support/wait";
import { HYMN, type StepFigures, type StepTiming, recordSteps, stepFigures, walkSteps } from "./presentation-bench";

async function openPresentation(driver: WebDriver): Promise<number> {
  await waitForView(driver, "the library");
  await openHymn(driver, String(HYMN));
  await driver.findElement(By.css("button.present")).click();
  await waitFor("the presentation to settle", async () =>
    (await driver.executeScript<boolean>(() => Boolean(document.querySelector(".presentation")) && document.getAnimations().length === 0)) || undefined,
  { timeoutMs: 10_000, intervalMs: 50 });
  return driver.executeScript<number>(() => document.querySelectorAll(".slide-indicators button").length);
}

async function step(driver: WebDriver, key: "ArrowRight" | "ArrowLeft"): Promise<StepTiming> {
  await driver.actions().sendKeys(key === "ArrowRight" ? Key.ARROW_RIGHT : Key.ARROW_LEFT).perform();
  return driver.executeAsyncScript<StepTiming>((done: (timing: unknown) => void) => {
    const pending = (window as unknown as { __step: () => Promise<unknown> | undefined }).__step();
    if (pending) void pending.then(done);
    else done(null);
  });
}

/** `steps` slide changes in the real web view; undefined (with a message) if the test host cannot start. */
export async function measureWebViewSteps(
  steps: number,
  each?: (timings: readonly StepTiming[]) => void,
): Promise<(StepFigures & { slides: number; size: string }) | undefined> {
  const session = await DesktopSession.start();
  try {
    const app = await startLibrary(session).catch((error: Error) => {
      console.error(`presentation in the web view: ${error.message}`);
      return undefined;
    });
    if (!app) return undefined;
    try {
      const { driver } = app;
      const slides = await openPresentation(driver);
      const size = await driver.executeScript<string>(() => `${innerWidth} x ${innerHeight}`);
      await driver.executeScript(recordSteps);
      // One walk to the end and back first, so the measured steps find every slide laid out once.
      await walkSteps(2 * (slides - 1), slides, (key) => step(driver, key));
      const timings = await walkSteps(steps, slides, (key) => step(driver, key));
      each?.(timings);
      return { ...stepFigures(timings), slides, size };
    } finally {
      await app.dispose();
    }
  } finally {
    await session.dispose();
  }
}
