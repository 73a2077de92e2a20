import { describe, expect, it } from "vitest";
import { BRAND_TEAL, productPath, testHostPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { pageScript } from "./support/page-script";

/**
 * Without a window manager every window opens at 0,0. A new window shows whatever was beneath it
 * until it paints itself, so the first window must not be there, or its sidebar or marker would
 * pass for the second window's.
 */
async function moveAside(session: DesktopSession, window: string): Promise<void> {
  await session.x11.run("xdotool", ["windowmove", "--sync", window, "480", "180"]);
}

// Two processes on one web view data folder silently lose each other's storage writes, so a
// second launch must hand over to the first process instead of running beside it.
describe("a second launch", () => {
  const desktop = useDesktopSession();

  it("opens a second window in the running process and exits with status 0", async () => {
    const session = await desktop();
    const first = session.launch(productPath);
    const [firstWindow = ""] = await session.x11.waitForWindows(1, first);
    await moveAside(session, firstWindow);

    const second = session.launch(productPath);
    expect(await second.waitForExit(15_000), second.describe()).toEqual({ code: 0, signal: null });

    const windows = await session.x11.waitForWindows(2, first);
    expect(windows).toHaveLength(2);
    expect(windows).toContain(firstWindow);
    expect(await session.x11.windows(), "all windows titled Orvanel").toHaveLength(2);

    // The new window opens 32 px right of and below the first, never exactly over it, and shows the page too.
    const newWindow = windows.find((window) => window !== firstWindow) ?? "";
    await session.x11.run("xdotool", ["windowraise", newWindow]);
    const { x, y, height } = await session.x11.geometry(newWindow);
    expect({ x, y }).toEqual({ x: 480 + 32, y: 180 + 32 });
    await session.screen.waitForPixel(x + 8, y + Math.floor(height / 2), BRAND_TEAL, "the second window's page");

    expect(await session.closeApp(first, windows)).toEqual({ code: 0, signal: null });
  });

  it("loses no storage write of either window", async () => {
    const session = await desktop();
    // Each page load writes 50 keys under a prefix of its own.
    const script = session.writeFile("fifty-keys.js", pageScript(`
      const prefix = "page-" + Math.random().toString(36).slice(2, 10);
      for (let i = 0; i < 50; i++) localStorage.setItem(prefix + "-" + i, String(i));
      done();`));
    const env = { ORVANEL_TEST_USER_SCRIPT: script };

    const first = session.launch(testHostPath, { env });
    const [firstWindow = ""] = await session.x11.waitForWindows(1, first);
    await session.screen.waitForMarker(firstWindow);
    await moveAside(session, firstWindow);

    const second = session.launch(testHostPath, { env });
    expect(await second.waitForExit(15_000), second.describe()).toEqual({ code: 0, signal: null });
    const windows = await session.x11.waitForWindows(2, first);
    const secondWindow = windows.find((window) => window !== firstWindow) ?? "";
    await session.screen.waitForMarker(secondWindow);

    expect(await session.closeApp(first, [secondWindow, firstWindow])).toEqual({ code: 0, signal: null });

    const perPage = new Map<string, number>();
    for (const key of (await session.readStorage()).keys()) {
      const page = /^(page-[a-z0-9]+)-\d+$/.exec(key)?.[1];
      if (page) perPage.set(page, (perPage.get(page) ?? 0) + 1);
    }
    expect([...perPage.values()], "keys stored per page load").toEqual([50, 50]);
  });

  it("without a session bus, says Orvanel is already running in one line, opens nothing and exits with status 0", async () => {
    const session = await desktop({ bus: false });
    const first = session.launch(productPath);
    const [firstWindow = ""] = await session.x11.waitForWindows(1, first);
    await moveAside(session, firstWindow);

    const maps = await session.x11.watchMaps();
    const second = session.launch(productPath);
    expect(await second.waitForExit(15_000), second.describe()).toEqual({ code: 0, signal: null });
    const mapped = await maps.stop();
    await second.closed;
    expect(second.stderrLines, "the second process's stderr").toEqual(["Orvanel is already running"]);
    expect(second.stdout).toBe("");
    expect(mapped, "windows mapped by the second launch").toEqual([]);

    expect(first.running, first.describe()).toBe(true);
    expect(await session.x11.windows()).toEqual([firstWindow]);
  });
});
