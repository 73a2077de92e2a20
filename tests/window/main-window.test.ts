import { describe, expect, it } from "vitest";
import { type AppProcess, BRAND_TEAL, productPath, useDesktopSession } from "./harness";

describe("the main window", () => {
  const desktop = useDesktopSession();

  /** Waits for the app's one window and for the page to paint the sidebar down its left edge. */
  async function openedWindow(app: AppProcess): Promise<string> {
    const session = desktop();
    const [window] = await session.waitForWindows(1, app);
    const { x, y, height } = await session.geometry(window);
    await session.waitForPixel(x + 8, y + Math.floor(height / 2), BRAND_TEAL, "the page painting its sidebar");
    return window;
  }

  it("opens one 1440x900 window titled Orvanel, with its minimum size, icon and class, and shows the page", async () => {
    const session = desktop();
    const app = session.launch(productPath);
    const window = await openedWindow(app);

    expect(await session.geometry(window)).toMatchObject({ width: 1440, height: 900 });
    expect(await session.property(window, "WM_NORMAL_HINTS")).toContain("program specified minimum size: 1080 by 700");

    const icon = await session.cardinals(window, "_NET_WM_ICON");
    expect(icon.slice(0, 2), "_NET_WM_ICON's first image size").toEqual([32, 32]);
    expect(icon.length).toBeGreaterThanOrEqual(2 + 32 * 32);
    const alphas = icon.slice(2, 2 + 32 * 32).map((argb) => argb >>> 24);
    expect(alphas.some((alpha) => alpha > 0), "the icon has visible pixels").toBe(true);

    const wmClass = await session.property(window, "WM_CLASS");
    const [instance, className] = [...wmClass.matchAll(/"([^"]*)"/g)].map((match) => match[1]);
    expect(instance, wmClass).toMatch(/orvanel/i);
    expect(className, wmClass).toMatch(/orvanel/i);

    expect(await session.windows(), "windows titled Orvanel").toEqual([window]);
    expect(app.running).toBe(true);
  });

  it("ends the process with status 0 when the window is closed", async () => {
    const session = desktop();
    const app = session.launch(productPath);
    const window = await openedWindow(app);

    expect(await session.closeApp(app, [window])).toEqual({ code: 0, signal: null });
    expect(await session.windows()).toEqual([]);
  });

  it("ignores command-line arguments, even those GTK and GApplication understand", async () => {
    const session = desktop();
    const app = session.launch(productPath, {
      args: ["--help", "--version", "--display=:9999", "--gapplication-service", "http://127.0.0.1:9/", "/nonexistent.html"],
    });
    const window = await openedWindow(app);

    expect(await session.windows(), "windows titled Orvanel").toEqual([window]);
    expect(app.stdout, "output of --help or --version").toBe("");
    expect(await session.closeApp(app, [window])).toEqual({ code: 0, signal: null });
  });
});
