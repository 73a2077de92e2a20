/**
 * The song import in the real window, driven as a user does it: "Meus hinos", "Importar…", "Uma
 * pasta…" (the test host answers the dialog with the path in ORVANEL_TEST_CHOOSER), then the
 * progress banner and the summary. While it runs, the page keeps the time of every frame
 * (requestAnimationFrame, which WebKitGTK runs once per frame the window shows) and of every
 * `save-hymn` round trip, so a bench can say how long frames and saves took.
 */
import type { WebDriver } from "selenium-webdriver";
import { press } from "./library-page";
import { waitFor } from "../window/support/wait";

/** What the page kept of an import, in its own clock (performance.now, ms). */
export interface ImportRecord {
  /** The moment "Uma pasta…" was pressed. */
  readonly started: number;
  /** The moment the summary replaced the progress banner. */
  readonly ended: number;
  /** Every frame's time from before the press to after the end. */
  readonly frames: readonly number[];
  /** Each save's request and reply, in the order asked. */
  readonly saves: readonly { readonly asked: number; readonly replied: number }[];
  /** The summary's first line ("2000 importados, 0 recusados") and its whole text. */
  readonly heading: string;
  readonly summary: string;
}

interface PageWatch {
  importWatch?: { started: number; ended?: number; frames: number[]; saves: { asked: number; replied: number }[]; stop: boolean };
}

/** In the page: starts keeping frames and save round trips, and notes the moment the summary shows. */
function watchImport(): void {
  const page = window as unknown as PageWatch & { webkit?: { messageHandlers?: { orvanel?: { postMessage(message: unknown): Promise<unknown> } } } };
  const watch: NonNullable<PageWatch["importWatch"]> = { started: NaN, frames: [], saves: [], stop: false };
  page.importWatch = watch;
  const tick = (time: number) => {
    watch.frames.push(time);
    if (!watch.stop) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  const host = page.webkit?.messageHandlers?.orvanel;
  if (host) {
    const post = host.postMessage.bind(host);
    host.postMessage = (message: unknown) => {
      if ((message as { type?: unknown }).type !== "save-hymn") return post(message);
      const save = { asked: performance.now(), replied: NaN };
      watch.saves.push(save);
      const reply = post(message);
      void Promise.resolve(reply).finally(() => (save.replied = performance.now()));
      return reply;
    };
  }
  const observer = new MutationObserver(() => {
    const heading = document.querySelector(".import-summary:not(.import-progress) b")?.textContent ?? "";
    if (!heading.includes("importad")) return;
    watch.ended = performance.now();
    observer.disconnect();
    // A few frames after the end, so the last long one is seen whole.
    setTimeout(() => (watch.stop = true), 300);
  });
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });
}

/** Starts an import of the folder the chooser names; resolves once "Uma pasta…" has been pressed. */
export async function startFolderImport(driver: WebDriver): Promise<void> {
  await press(driver, "nav button", "Meus hinos");
  await driver.executeScript(watchImport);
  await press(driver, "button", "Importar…");
  await driver.executeScript(() => ((window as unknown as PageWatch).importWatch!.started = performance.now()));
  await press(driver, "button", "Uma pasta…");
}

/** Waits for the summary and returns what the page kept. */
export async function importRecord(driver: WebDriver, timeoutMs: number): Promise<ImportRecord> {
  return waitFor("the import's summary", async () => {
    const record = await driver.executeScript<ImportRecord | null>(() => {
      const watch = (window as unknown as PageWatch).importWatch;
      if (!watch || watch.ended === undefined || !watch.stop) return null;
      const summary = document.querySelector(".import-summary:not(.import-progress)");
      return {
        started: watch.started,
        ended: watch.ended,
        frames: watch.frames,
        saves: watch.saves,
        heading: summary?.querySelector("b")?.textContent ?? "",
        summary: summary?.textContent ?? "",
      };
    });
    return record ?? undefined;
  }, { timeoutMs, intervalMs: 250 });
}

/** The number of songs a summary's heading says came in ("12 importados, 0 recusados" gives 12). */
export function importedCount(heading: string): number {
  const match = /^(\d+) importados?,/.exec(heading);
  if (!match) throw new Error(`not an import's summary: ${JSON.stringify(heading)}`);
  return Number(match[1]);
}

/** The progress banner's "N hinos importados", or undefined while none is shown. */
export async function importedSoFar(driver: WebDriver): Promise<number | undefined> {
  const text = await driver.executeScript<string | null>(() => document.querySelector(".import-progress .import-progress-foot small")?.textContent ?? null);
  const match = text === null ? null : /^(\d+) hinos? importados?$/.exec(text);
  return match ? Number(match[1]) : undefined;
}
