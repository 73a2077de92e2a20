/**
 * Reaching the presentation view through the library window, and reading what it shows.
 */
import { readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { deriveHymns, parseCorpus, type HymnRecord } from "../../ui/catalogue/records";

const CORPUS = new URL("../../data/hymns.json", import.meta.url);
let records: readonly HymnRecord[] | undefined;

/** The shipped hymn with this id, as the document derives it. */
export function shippedHymn(id: number): HymnRecord {
  records ??= deriveHymns(parseCorpus(readFileSync(CORPUS, "utf8")));
  const hymn = records.find((record) => record.id === id);
  if (!hymn) throw new Error(`the shipped corpus has no hymn ${id}`);
  return hymn;
}

/**
 * Opens hymn `id` from the library list, when given, and presses the reading view's present
 * button; without an id the selected hymn (hymn 1 at start) is projected.
 */
export async function present(page: Page, id?: number): Promise<void> {
  if (id !== undefined) {
    await page
      .locator(".hymn-sidebar-item")
      .filter({ has: page.locator(":scope > span", { hasText: new RegExp(`^${id}$`) }) })
      .click();
  }
  await page.locator("button.present").click();
  await page.locator(".presentation").waitFor();
}

/** The index of the current slide, by its indicator; −1 when no indicator is current. */
export function currentIndex(page: Page): Promise<number> {
  return page.locator(".slide-indicators button").evaluateAll((dots) => dots.findIndex((dot) => dot.classList.contains("current")));
}

/** The lines of the slide drawn in the body ([] for an empty slide or none). */
export function shownLines(page: Page): Promise<string[]> {
  return page.locator(".pbody .lyrics p").allTextContents();
}

/** The lyric size the lyrics block is drawn at, in px. */
export function lyricSize(page: Page): Promise<number> {
  return page.locator(".lyrics").evaluate((lyrics) => parseFloat(getComputedStyle(lyrics).fontSize));
}

/** The buttons of the view by their accessible names. */
export function controls(page: Page) {
  return {
    smaller: page.getByRole("button", { name: "Smaller text", exact: true }),
    larger: page.getByRole("button", { name: "Larger text", exact: true }),
    close: page.getByRole("button", { name: "Close presentation", exact: true }),
    previous: page.getByRole("button", { name: "Previous" }),
    next: page.getByRole("button", { name: "Next" }),
  };
}
