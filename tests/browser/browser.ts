/**
 * The built document in Debian's Chromium, driven by Playwright: one browser and one server per
 * test file, a fresh context (so a fresh store) per test.
 *
 *   const app = useApp();
 *   it("lists every hymn", async () => {
 *     const page = await app().open();
 *     await expect.poll(() => page.locator(".hymn-sidebar-item").count()).toBe(193);
 *   });
 *
 * Every request that leaves loopback is refused at once, as on a machine with no network; the
 * document asks for none (its faces come from the same server).
 */
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, expect } from "vitest";
import { serveDist, type DistServer } from "./server";

export const CHROMIUM = "/usr/bin/chromium";

export interface OpenOptions {
  /** Values planted in the store before the page first loads, as raw text by key. */
  stored?: Record<string, string>;
  viewport?: { width: number; height: number };
  /** Installs Playwright's controlled clock at this time (ms since the epoch) before the page loads. */
  clockAt?: number;
  /** A script run in the page before the document's own, at every load: a function, or its source. */
  initScript?: (() => void) | string;
}

export interface App {
  readonly server: DistServer;
  readonly browser: Browser;
  /** Opens the document in a new context; the context is closed after the test. */
  open(options?: OpenOptions): Promise<Page>;
  /**
   * The store's raw text by key, as the page sees it now. The page writes a change in a layout
   * effect of the render that shows it (ui/views/useStored.ts), in the task of the click or key
   * that made it: once that action has returned, or the page shows the change, the store has it.
   */
  stored(page: Page): Promise<Record<string, string>>;
}

/** Sets up the browser and server for the test file; call at the top of a describe or the file. */
export function useApp(): () => App {
  let server: DistServer | undefined;
  let browser: Browser | undefined;
  const contexts: BrowserContext[] = [];

  beforeAll(async () => {
    server = await serveDist();
    browser = await chromium.launch({ executablePath: CHROMIUM, args: ["--no-sandbox"] });
  });

  afterEach(async () => {
    await Promise.all(contexts.splice(0).map((context) => context.close()));
  });

  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });

  return () => {
    if (!server || !browser) throw new Error("useApp() must be called where beforeAll runs (top of a file or describe)");
    const origin = server.origin;
    const openBrowser = browser;
    return {
      server,
      browser,
      async open({ stored, viewport = { width: 1440, height: 900 }, clockAt, initScript }: OpenOptions = {}) {
        const context = await openBrowser.newContext({
          viewport,
          storageState: {
            cookies: [],
            origins: stored
              ? [{ origin, localStorage: Object.entries(stored).map(([name, value]) => ({ name, value })) }]
              : [],
          },
        });
        contexts.push(context);
        await context.route(
          (url) => !url.href.startsWith(origin),
          (route) => route.abort("internetdisconnected"),
        );
        const page = await context.newPage();
        if (clockAt !== undefined) await page.clock.install({ time: clockAt });
        if (initScript) await page.addInitScript(initScript);
        await page.goto(`${origin}/`);
        return page;
      },
      stored: (page) =>
        page.evaluate(() => {
          const values: Record<string, string> = {};
          for (let i = 0; i < localStorage.length; i++) {
            const key = localStorage.key(i)!;
            values[key] = localStorage.getItem(key)!;
          }
          return values;
        }),
    };
  };
}

/**
 * An init script: records the keys the document writes to its store, in order, from before its
 * own script runs; {@link writes} reads them.
 */
export function recordWrites(): void {
  const writes: string[] = [];
  (window as unknown as { writes: string[] }).writes = writes;
  // eslint-disable-next-line @typescript-eslint/unbound-method -- called below with the storage as `this`
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (this: Storage, key: string, value: string) {
    writes.push(key);
    setItem.call(this, key, value);
  };
}

/** The keys the page has written since it loaded, in order (see {@link recordWrites}). */
export const writes = (page: Page) => page.evaluate(() => (window as unknown as { writes: string[] }).writes);

/**
 * Resolves once the hymn list has drawn all its rows: a list that grows by many at once draws
 * the ones in view first and the rest over the frames after.
 */
export async function listDrawn(page: Page): Promise<void> {
  await expect.poll(() => page.locator(".hymn-sidebar-later").count()).toBe(0);
}
