/**
 * The library window as a WebDriver test sees it: what is on screen, read in one round trip, and
 * the few actions the tests take. Functions handed to `executeScript` run inside the page, so they
 * use only the DOM and their own arguments.
 */
import { By, type WebDriver } from "selenium-webdriver";
import { type DesktopSession } from "../window/support/desktop-session";
import { processTree, waitUntilEnded } from "../window/support/proc";
import { waitFor } from "../window/support/wait";
import { proxyEnv, refusingProxyUrl } from "../window/support/network";
import { type DrivenApp, startWebDriver, type WebDriverOptions } from "./driver";

/** Every hymn of the shipped collection is listed while the query is empty. */
export const HYMN_COUNT = 193;

/**
 * Starts the test host under WebDriver with the product's own renderer setting (DMA-BUF renderer
 * off). The driver turns that renderer on by default because WebDriver screenshots hang without
 * it, but under Xvfb it then draws almost no frames (2 animation frames in 2 s, measured), so
 * transitions and requestAnimationFrame barely advance. Tests that take no WebDriver screenshot
 * run as the product does.
 *
 * The page asks for its web fonts; a proxy on a closed loopback port refuses that at once, so the
 * test stays off the network and sees what a machine without network sees. `options.env` comes
 * on top of both.
 */
export async function startLibrary(session: DesktopSession, options: Omit<WebDriverOptions, "session"> = {}): Promise<DrivenApp> {
  const offline = proxyEnv(await refusingProxyUrl());
  return startWebDriver({ ...options, session, env: { WEBKIT_DISABLE_DMABUF_RENDERER: "1", ...offline, ...options.env } });
}

/** What the library window shows, as a user would read it; `null` where the element is absent. */
export interface LibraryView {
  /** The number chips of the rows in the document, in list order. */
  rowNumbers: string[];
  /**
   * How many hymns the list holds: the count its rows say (aria-setsize) where it is drawn as a
   * window of them (over 500), else the rows in the document.
   */
  listLength: number;
  /** The number chip of the row marked selected, if any. */
  selectedNumber: string | null;
  /** The reading view's heading. */
  title: string | null;
  /** Whether the reading view's favourite button shows the hymn as a favourite. */
  favorite: boolean | null;
  /** The count badge of "Favoritos", if shown. */
  favoriteBadge: string | null;
  /** The text of the navigation button marked active. */
  activeSection: string | null;
  query: string | null;
}

function readView(): LibraryView {
  const text = (selector: string) => document.querySelector(selector)?.textContent?.trim() ?? null;
  const rows = [...document.querySelectorAll("aside.hymn-sidebar button.hymn-sidebar-item")];
  const favorite = document.querySelector("button.detail-favorite");
  const badge = [...document.querySelectorAll("aside.nav-sidebar nav button")].find((b) => b.textContent?.includes("Favoritos"));
  return {
    rowNumbers: rows.map((row) => row.querySelector("span")?.textContent ?? ""),
    listLength: Number(rows[0]?.getAttribute("aria-setsize") ?? rows.length),
    selectedNumber: text("button.hymn-sidebar-item.selected > span"),
    title: text("article.hymn-detail h1"),
    favorite: favorite ? favorite.classList.contains("active") : null,
    favoriteBadge: badge?.querySelector("em")?.textContent ?? null,
    activeSection: text("aside.nav-sidebar .active"),
    query: document.querySelector<HTMLInputElement>(".search input")?.value ?? null,
  };
}

/** Reads the library window in one round trip. */
export async function libraryView(driver: WebDriver): Promise<LibraryView> {
  return driver.executeScript<LibraryView>(readView);
}

/**
 * Waits until the library window shows what `ready` accepts (by default: rows listed and a hymn in
 * the reading view) and returns that view. On timeout the message shows the last view seen.
 */
export async function waitForView(
  driver: WebDriver,
  what: string,
  ready: (view: LibraryView) => boolean = (view) => view.rowNumbers.length > 0 && view.title !== null,
  timeoutMs = 30_000,
): Promise<LibraryView> {
  let last: LibraryView | undefined;
  return waitFor(what, async () => {
    last = await libraryView(driver);
    return ready(last) ? last : undefined;
  }, { timeoutMs, intervalMs: 100, lastSeen: () => JSON.stringify(last ? { ...last, rowNumbers: `${last.rowNumbers.length} rows: ${last.rowNumbers.slice(0, 12).join(",")}` } : last) });
}

/**
 * Clicks, as a user would with the pointer, the element at `index` among those matching
 * `selector`; false when there is none (index -1).
 */
async function clickNth(driver: WebDriver, selector: string, index: number): Promise<boolean> {
  const target = index >= 0 ? (await driver.findElements(By.css(selector)))[index] : undefined;
  await target?.click();
  return target !== undefined;
}

/**
 * Clicks the first element matching `selector` whose text contains `text` (any text when empty),
 * once there is one: a section or page pressed before its part has come (ui/parts.ts) draws its
 * buttons when the part comes, a moment later on a busy machine.
 */
export async function press(driver: WebDriver, selector: string, text = ""): Promise<void> {
  await waitFor(
    `something to press: ${selector} with the text ${JSON.stringify(text)}`,
    async () => {
      const index = await driver.executeScript<number>(
        (selector: string, text: string) => [...document.querySelectorAll(selector)].findIndex((element) => element.textContent?.includes(text)),
        selector,
        text,
      );
      return (await clickNth(driver, selector, index)) || undefined;
    },
    { timeoutMs: 10_000, intervalMs: 50 },
  );
}

/**
 * Clicks the list row of hymn `number` (it must be listed) and waits until it is selected. A long
 * list draws the rows below the window a moment after it has painted, so the row is waited for.
 */
export async function openHymn(driver: WebDriver, number: string): Promise<void> {
  const row = "button.hymn-sidebar-item";
  const index = await waitFor(`hymn ${number}'s row`, async () => {
    const at = await driver.executeScript<number>(
      (row: string, number: string) => [...document.querySelectorAll(row)].findIndex((element) => element.querySelector("span")?.textContent === number),
      row,
      number,
    );
    return at >= 0 ? at : undefined;
  }, { timeoutMs: 5_000, intervalMs: 50 }).catch(() => -1);
  if (!(await clickNth(driver, row, index))) throw new Error(`hymn ${number} is not listed`);
  await waitForView(driver, `hymn ${number} selected`, (view) => view.selectedNumber === number);
}

/** Types `text` into the search field, key by key, after what it holds already. */
export async function typeQuery(driver: WebDriver, text: string): Promise<void> {
  await (await driver.findElement(By.css(".search input"))).sendKeys(text);
}

/**
 * Ends the WebDriver session, which closes the window, and waits until the app and the web view's
 * helpers have exited: only then is localStorage on disk. Killing them instead could lose the last
 * write. Then stops the driver.
 */
export async function closeApp(app: DrivenApp): Promise<void> {
  const appProcesses = processTree(app.server.pid).filter((entry) => entry.pid !== app.server.pid);
  await app.quit();
  await waitUntilEnded(appProcesses, "the test host after the session ended");
  await app.dispose();
}
