/**
 * The starting point of every real-window test of the document: the app as a user first sees it,
 * driven through WebKitWebDriver.
 *
 *   describe("...", () => {
 *     const library = useDrivenLibrary();
 *     it("...", async () => {
 *       const { driver, session, window } = await library();
 *       await press(driver, "button.present");
 *
 * Each test that asks gets a desktop session of its own (an X server, a session bus, empty home
 * and data folders), the test host started there through WebKitWebDriver as `startLibrary` starts
 * it (offline, the product's renderer setting), and the call returns once the library lists its
 * rows with a hymn in the reading view and the window is on the screen. After the test the apps
 * and the session are disposed of, whether the test passed or not.
 *
 * Asking again in the same test starts the app anew in the same session, so a restart sees what
 * the previous run kept; close the previous run first (`closeApp`) to have its storage written.
 *
 * Options given to `useDrivenLibrary` hold for every test of the block; options given to one call
 * come on top of them (`env` is merged, the rest replaces). `session` and `prepare` count only for
 * the test's first call, which starts the session.
 */
import { afterEach } from "vitest";
import { DesktopSession, type SessionOptions } from "../window/support/desktop-session";
import type { DrivenApp, WebDriverOptions } from "./driver";
import { startLibrary, waitForView } from "./library-page";

export interface DrivenLibraryOptions extends Omit<WebDriverOptions, "session"> {
  /** The desktop session's own options: a window manager, no bus, another X server. */
  session?: SessionOptions;
  /** Runs once the session is up, before the app's first start: monitors to set up, say. */
  prepare?: (session: DesktopSession) => Promise<void>;
}

export interface DrivenLibrary extends DrivenApp {
  /** The X id of the app's window. */
  window: string;
}

export function useDrivenLibrary(defaults: DrivenLibraryOptions = {}): (options?: DrivenLibraryOptions) => Promise<DrivenLibrary> {
  let session: DesktopSession | undefined;
  const apps: DrivenApp[] = [];

  afterEach(async () => {
    // The apps first: the web view's processes must end before the session's folders go.
    for (const app of apps.splice(0).reverse()) await app.dispose();
    await session?.dispose();
    session = undefined;
  });

  return async (options = {}) => {
    const { session: sessionOptions, prepare, ...launch } = { ...defaults, ...options, env: { ...defaults.env, ...options.env } };
    if (!session) {
      session = await DesktopSession.start(sessionOptions);
      await prepare?.(session);
    }
    const app = await startLibrary(session, launch);
    apps.push(app);
    await waitForView(app.driver, "the library");
    const [window] = await session.x11.waitForWindows(1);
    if (window === undefined) throw new Error("the library is shown, but no window is on the screen");
    return { ...app, window };
  };
}
