import { copyFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { APP_ORIGIN, productPath, testHostPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { pageHelpers, usePageReports } from "./support/page-reports";
import { type AppProcess } from "./support/processes";
import { type RecordingProxy, proxyEnv, refusingProxyUrl, startRecordingProxy } from "./support/network";
import { LIBRARY_PAINTED, LIBRARY_WITHOUT_SCROLL_BAR, differingPixels, settledPicture } from "./library-screen";

// The faces are built in, so the network's state must not show: a connection that hangs for ever
// (a stalled proxy, a captive portal) and one refused at once (no network) give the same window.
describe("the library window whatever the network does", () => {
  const desktop = useDesktopSession();
  let proxy: RecordingProxy | undefined;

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

  it("paints the library at once when every connection hangs, in the faces used when each is refused", async () => {
    const session = await desktop();

    // Reference: every connection refused at once, as on a machine without network.
    const refused = await launchPainted(session, await refusingProxyUrl());
    const offline = await settledPicture(session, refused.window, join(session.root, "refused.png"));
    expect(await session.closeApp(refused.app, [refused.window])).toEqual({ code: 0, signal: null });

    proxy = await startRecordingProxy();
    const stalled = await launchPainted(session, proxy.url);
    const hanging = await settledPicture(session, stalled.window, join(session.root, "stalled.png"));
    expect(proxy.requests(), "connections the app opened").toEqual([]);

    const differing = await differingPixels(offline, hanging, LIBRARY_WITHOUT_SCROLL_BAR);
    if (differing > 0) {
      // The session's folder goes with the session: keep the two pictures for a look.
      for (const picture of [offline, hanging]) copyFileSync(picture, join(tmpdir(), `orvanel-fonts-${basename(picture)}`));
    }
    expect(differing, `pixels that differ between the two runs (pictures kept as ${join(tmpdir(), "orvanel-fonts-*.png")})`).toBe(0);
    expect(await session.closeApp(stalled.app, [stalled.window])).toEqual({ code: 0, signal: null });
  });

  const pageReports = usePageReports();

  it("has the library's faces loaded before its first render, and no other face asked for", async () => {
    const session = await desktop();
    const reports = await pageReports();
    // At document start: the faces' state the moment the first render has filled the root, before
    // any frame of it is laid out or painted. A face it needs that is not "loaded" here would be
    // drawn invisible, or in a fallback face, in the first frame.
    const script = session.writeFile("first-render.js", `(() => {
      if (location.origin !== ${JSON.stringify(APP_ORIGIN)}) return;
      ${pageHelpers(reports.url)}
      new MutationObserver((_, observer) => {
        if (!document.getElementById("root")?.firstChild) return;
        observer.disconnect();
        report("first-render", [...document.fonts].map((face) => face.family.replace(/"/g, "") + " " + face.style + " " + face.weight + ": " + face.status));
      }).observe(document, { childList: true, subtree: true });
    })();`);
    const app = session.launch(testHostPath, { env: { ORVANEL_TEST_USER_SCRIPT: script } });
    const { value } = await reports.next("first-render", { alive: () => (app.running ? undefined : app.describe()) });

    expect(value).toEqual([
      "DM Sans normal 400: loaded",
      "DM Sans normal 500: unloaded",
      "DM Sans normal 600: loaded",
      "DM Sans normal 700: loaded",
      "Inter normal 100 900: loaded",
      // The presentation's "Aa" only; its first opening fades in over 0.3 s.
      "Playfair Display normal 600: unloaded",
      "Playfair Display italic 600: unloaded",
    ]);
  });
});
