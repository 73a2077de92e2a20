import { afterEach, describe, expect, it } from "vitest";
import { BRAND_TEAL, DesktopSession, pageScript, productPath, testHostPath } from "./harness";

/**
 * Without a window manager every window opens at 0,0. A new window shows whatever was beneath it
 * until it paints itself, so the first window must not be there, or its sidebar or marker would
 * pass for the second window's.
 */
async function moveAside(session: DesktopSession, window: string): Promise<void> {
  await session.x("xdotool", ["windowmove", "--sync", window, "480", "180"]);
}

// Two processes on one web view data folder silently lose each other's storage writes, so a
// second launch must hand over to the first process instead of running beside it.
describe("a second launch", () => {
  let session: DesktopSession | undefined;

  afterEach(async () => {
    await session?.dispose();
    session = undefined;
  });

  it("opens a second window in the running process and exits with status 0", async () => {
    session = await DesktopSession.start();
    const first = session.launch(productPath);
    const [firstWindow] = await session.waitForWindows(1, first);
    await moveAside(session, firstWindow);

    const second = session.launch(productPath);
    expect(await second.waitForExit(15_000), second.describe()).toEqual({ code: 0, signal: null });

    const windows = await session.waitForWindows(2, first);
    expect(windows).toHaveLength(2);
    expect(windows).toContain(firstWindow);
    expect(await session.windows(), "all windows titled Orvanel").toHaveLength(2);

    // The new window shows the page too.
    const newWindow = windows.find((window) => window !== firstWindow)!;
    await session.x("xdotool", ["windowraise", newWindow]);
    const { x, y, height } = await session.geometry(newWindow);
    await session.waitForPixel(x + 8, y + Math.floor(height / 2), BRAND_TEAL, "the second window's page");

    expect(await session.closeApp(first, windows)).toEqual({ code: 0, signal: null });
  });

  it("loses no storage write of either window", async () => {
    session = await DesktopSession.start();
    // Each page load writes 50 keys under a prefix of its own.
    const script = session.writeFile("fifty-keys.js", pageScript(`
      const prefix = "page-" + Math.random().toString(36).slice(2, 10);
      for (let i = 0; i < 50; i++) localStorage.setItem(prefix + "-" + i, String(i));
      done();`));
    const env = { ORVANEL_TEST_USER_SCRIPT: script };

    const first = session.launch(testHostPath, { env });
    const [firstWindow] = await session.waitForWindows(1, first);
    await session.waitForMarker(firstWindow);
    await moveAside(session, firstWindow);

    const second = session.launch(testHostPath, { env });
    expect(await second.waitForExit(15_000), second.describe()).toEqual({ code: 0, signal: null });
    const windows = await session.waitForWindows(2, first);
    const secondWindow = windows.find((window) => window !== firstWindow)!;
    await session.waitForMarker(secondWindow);

    expect(await session.closeApp(first, [secondWindow, firstWindow])).toEqual({ code: 0, signal: null });

    const perPage = new Map<string, number>();
    for (const key of (await session.readStorage()).keys()) {
      const page = /^(page-[a-z0-9]+)-\d+$/.exec(key)?.[1];
      if (page) perPage.set(page, (perPage.get(page) ?? 0) + 1);
    }
    expect([...perPage.values()], "keys stored per page load").toEqual([50, 50]);
  });

  it("without a session bus, says Orvanel is already running and exits with status 0", async () => {
    session = await DesktopSession.start({ bus: false });
    const first = session.launch(productPath);
    const [firstWindow] = await session.waitForWindows(1, first);
    await moveAside(session, firstWindow);

    const second = session.launch(productPath);
    expect(await second.waitForExit(15_000), second.describe()).toEqual({ code: 0, signal: null });
    await second.closed;
    const lines = second.stderr.split("\n").filter((line) => line.trim() !== "");
    expect(lines, "the second process's stderr").toHaveLength(1);
    expect(lines[0]).toMatch(/Orvanel is already running/i);

    expect(first.running, first.describe()).toBe(true);
    expect(await session.windows()).toEqual([firstWindow]);
  });
});
