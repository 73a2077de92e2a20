import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { afterEach, describe, expect, it } from "vitest";
import { type AppProcess, type DesktopSession, productPath, useDesktopSession, waitFor } from "./harness";
import { LIBRARY_PAINTED, type StalledProxy, proxyEnv, refusingProxyUrl, startStalledProxy } from "./library-screen";

const run = promisify(execFile);

/** How many pixels of two images of one size differ (ImageMagick's absolute error count). */
async function differingPixels(a: string, b: string): Promise<number> {
  // compare exits 1 when the images differ; the count is on stderr either way.
  const { stderr } = await run("compare", ["-metric", "AE", a, b, "null:"]).catch((error: { stderr?: string }) => ({ stderr: error.stderr ?? "" }));
  const count = Number.parseFloat(stderr);
  if (!Number.isFinite(count)) throw new Error(`compare printed no pixel count: ${stderr}`);
  return count;
}

describe("the library window when the fonts' host fails", () => {
  const desktop = useDesktopSession();
  let proxy: StalledProxy | undefined;

  afterEach(async () => {
    await proxy?.close();
    proxy = undefined;
  });

  /** Launches the product behind the proxy at `proxyUrl` and waits until the library is on screen. */
  async function launchPainted(session: DesktopSession, proxyUrl: string): Promise<{ app: AppProcess; window: string }> {
    const app = session.launch(productPath, { env: proxyEnv(proxyUrl) });
    const [window] = await session.waitForWindows(1, app);
    if (window === undefined) throw new Error("no window");
    const { x, y } = await session.geometry(window);
    for (const point of LIBRARY_PAINTED) {
      await session.waitForPixel(x + point.x, y + point.y, point.colour, point.what, 60_000);
    }
    return { app, window };
  }

  /** A picture of the window's client area once two pictures in a row are the same. */
  async function settledPicture(session: DesktopSession, window: string, name: string): Promise<string> {
    const { x, y, width, height } = await session.geometry(window);
    let previous: string | undefined;
    let shots = 0;
    return waitFor(`the window's picture to settle (${name})`, async () => {
      const path = session.writeFile(`${name}-${++shots}.png`, "");
      await session.x("import", ["-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "+repage", path]);
      const same = previous !== undefined && (await differingPixels(previous, path)) === 0;
      previous = path;
      return same ? path : undefined;
    }, { timeoutMs: 30_000, intervalMs: 200 });
  }

  it("paints the library at once when the host never answers, in the faces used when it refuses", async () => {
    const session = desktop();

    // Reference: every connection refused at once, as on a machine without network.
    const refused = await launchPainted(session, await refusingProxyUrl());
    const offline = await settledPicture(session, refused.window, "refused");
    expect(await session.closeApp(refused.app, [refused.window])).toEqual({ code: 0, signal: null });

    proxy = await startStalledProxy();
    const stalledProxy = proxy;
    const stalled = await launchPainted(session, stalledProxy.url);
    // The library was on screen with the font request still open and unanswered.
    await waitFor("the app to ask the proxy for the fonts' host", () =>
      stalledProxy.requests().some((line) => line.startsWith("CONNECT fonts.googleapis.com:443 ")) ? true : undefined,
      { lastSeen: () => JSON.stringify(stalledProxy.requests()) });
    const hanging = await settledPicture(session, stalled.window, "stalled");

    expect(await differingPixels(offline, hanging), `pixels that differ between ${offline} and ${hanging}`).toBe(0);
    expect(await session.closeApp(stalled.app, [stalled.window])).toEqual({ code: 0, signal: null });
  });
});
