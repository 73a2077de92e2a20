/**
 * Drives the real Orvanel window through WebKitWebDriver. The driver starts the test host
 * (build/orvanel-test-host, which allows automation) in a private desktop session, so a test gets
 * the app exactly as a user would, with WebDriver's view into the page.
 *
 *   const app = await startWebDriver();
 *   try {
 *     expect(await app.driver.executeScript("return location.origin")).toBe("orvanel://localhost");
 *   } finally {
 *     await app.dispose();
 *   }
 */
import { Capabilities, WebDriver } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http";
import { requireExecutable, testHostPath } from "../window/support/app";
import { DesktopSession } from "../window/support/desktop-session";
import type { AppProcess } from "../window/support/processes";
import { freeLoopbackPort } from "../window/support/network";
import { waitFor } from "../window/support/wait";

export const WEBDRIVER_BINARY = "/usr/bin/WebKitWebDriver";

export interface WebDriverOptions {
  /** A desktop session to run in; by default a new one, disposed with the driver. */
  session?: DesktopSession;
  /** Source of a user script the test host injects at document start into every page. */
  userScript?: string;
  /** Further environment for the test host. */
  env?: Record<string, string>;
  /** Command-line arguments for the test host. */
  args?: string[];
}

export interface DrivenApp {
  driver: WebDriver;
  session: DesktopSession;
  /** The WebKitWebDriver process; its output explains a failed session start. */
  server: AppProcess;
  /** Ends the WebDriver session, which closes the app; only the first call does anything. */
  quit(): Promise<void>;
  /** Ends the WebDriver session (closing the app), stops the driver and, if owned, the session. */
  dispose(): Promise<void>;
}

async function listening(url: string): Promise<true | undefined> {
  try {
    const response = await fetch(`${url}/status`);
    return response.ok ? true : undefined;
  } catch {
    return undefined;
  }
}

/** Starts WebKitWebDriver and a WebDriver session on the test host. */
export async function startWebDriver({ session, userScript, env = {}, args = [] }: WebDriverOptions = {}): Promise<DrivenApp> {
  requireExecutable(testHostPath);
  requireExecutable(WEBDRIVER_BINARY);
  const owned = session === undefined;
  const desktop = session ?? (await DesktopSession.start());
  let server: AppProcess | undefined;
  try {
    // The driver launches the test host itself, with its own environment: anything the host
    // should see has to be given to the driver. WebDriver screenshots never complete while the
    // DMA-BUF renderer is off, which the host does unless the variable is already set.
    const hostEnv: Record<string, string> = { WEBKIT_DISABLE_DMABUF_RENDERER: "0", ...env };
    if (userScript !== undefined) {
      hostEnv.ORVANEL_TEST_USER_SCRIPT = desktop.writeFile(`user-script-${Date.now()}.js`, userScript);
    }
    const port = await freeLoopbackPort();
    server = desktop.launch(WEBDRIVER_BINARY, { args: [`--port=${port}`], env: hostEnv });
    const url = `http://127.0.0.1:${port}`;
    const driverProcess = server;
    await waitFor(`WebKitWebDriver to listen on port ${port}`, async () => {
      if (!driverProcess.running) throw new Error(`WebKitWebDriver ended: ${driverProcess.describe()}`);
      return listening(url);
    }, { timeoutMs: 15_000, intervalMs: 50 });

    const capabilities = new Capabilities({
      "webkitgtk:browserOptions": { binary: testHostPath, args },
    });
    const driver = WebDriver.createSession(new Executor(new HttpClient(url)), capabilities);
    await driver.getSession().catch((error: Error) => {
      throw new Error(`WebKitWebDriver could not start a session on ${testHostPath}: ${error.message}; ${driverProcess.describe()}`);
    });

    // Quitting a session twice leaves a rejection no caller can handle inside the client.
    let quitting: Promise<void> | undefined;
    const quit = () => (quitting ??= driver.quit().catch(() => undefined));
    return {
      driver,
      session: desktop,
      server: driverProcess,
      quit,
      dispose: async () => {
        await quit();
        driverProcess.kill("SIGTERM");
        await driverProcess.waitForExit(10_000).catch(() => driverProcess.kill("SIGKILL"));
        if (owned) await desktop.dispose();
      },
    };
  } catch (error) {
    server?.kill("SIGKILL");
    if (owned) await desktop.dispose();
    throw error;
  }
}
