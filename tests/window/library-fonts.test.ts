import { copyFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { productPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { type AppProcess } from "./support/processes";
import { waitFor } from "./support/wait";
import { LIBRARY_PAINTED, LIBRARY_WITHOUT_SCROLL_BAR, type StalledProxy, differingPixels, proxyEnv, refusingProxyUrl, settledPicture, startStalledProxy } from "./library-screen";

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
    const [window] = await session.x11.waitForWindows(1, app);
    if (window === undefined) throw new Error("no window");
    const { x, y } = await session.x11.geometry(window);
    for (const point of LIBRARY_PAINTED) {
      await session.screen.waitForPixel(x + point.x, y + point.y, point.colour, point.what, 60_000);
    }
    return { app, window };
  }

  it("paints the library at once when the host never answers, in the faces used when it refuses", async () => {
    const session = await desktop();

    // Reference: every connection refused at once, as on a machine without network.
    const refused = await launchPainted(session, await refusingProxyUrl());
    const offline = await settledPicture(session, refused.window, join(session.root, "refused.png"));
    expect(await session.closeApp(refused.app, [refused.window])).toEqual({ code: 0, signal: null });

    proxy = await startStalledProxy();
    const stalledProxy = proxy;
    const stalled = await launchPainted(session, stalledProxy.url);
    // The library was on screen with the font request still open and unanswered.
    await waitFor("the app to ask the proxy for the fonts' host", () =>
      stalledProxy.requests().some((line) => line.startsWith("CONNECT fonts.googleapis.com:443 ")) ? true : undefined,
      { lastSeen: () => JSON.stringify(stalledProxy.requests()) });
    const hanging = await settledPicture(session, stalled.window, join(session.root, "stalled.png"));

    const differing = await differingPixels(offline, hanging, LIBRARY_WITHOUT_SCROLL_BAR);
    if (differing > 0) {
      // The session's folder goes with the session: keep the two pictures for a look.
      for (const picture of [offline, hanging]) copyFileSync(picture, join(tmpdir(), `orvanel-fonts-${basename(picture)}`));
    }
    expect(differing, `pixels that differ between the two runs (pictures kept as ${join(tmpdir(), "orvanel-fonts-*.png")})`).toBe(0);
    expect(await session.closeApp(stalled.app, [stalled.window])).toEqual({ code: 0, signal: null });
  });
});
