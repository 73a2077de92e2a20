import { chmodSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { APP_ID, BRAND_TEAL, productPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import type { AppProcess } from "./support/processes";
import { waitFor } from "./support/wait";

/** Waits for the app's one window and for the page to paint the sidebar down its left edge. */
async function openedWindow(session: DesktopSession, app: AppProcess): Promise<string> {
  const [window = ""] = await session.x11.waitForWindows(1, app);
  const { x, y, height } = await session.x11.geometry(window);
  await session.screen.waitForPixel(x + 8, y + Math.floor(height / 2), BRAND_TEAL, "the page painting its sidebar");
  return window;
}

/** The mode of every folder and file under `root`, the root included, by path below it ("." for the root). */
function modes(root: string): Record<string, string> {
  const found: Record<string, string> = {};
  const visit = (path: string, name: string) => {
    const stat = statSync(path);
    found[name] = `${stat.isDirectory() ? "folder" : "file"} ${(stat.mode & 0o777).toString(8)}`;
    if (stat.isDirectory()) for (const entry of readdirSync(path)) visit(join(path, entry), name === "." ? entry : `${name}/${entry}`);
  };
  visit(root, ".");
  return found;
}

/** Sets every folder under `root` to `folderMode` and every file to `fileMode`. */
function chmodTree(root: string, folderMode: number, fileMode: number): void {
  const stat = statSync(root);
  chmodSync(root, stat.isDirectory() ? folderMode : fileMode);
  if (stat.isDirectory()) for (const entry of readdirSync(root)) chmodTree(join(root, entry), folderMode, fileMode);
}

describe("the main window", () => {
  const desktop = useDesktopSession();

  it("opens one 1440x900 window titled Orvanel, with its minimum size, icon and class, and shows the page", async () => {
    const session = await desktop();
    const app = session.launch(productPath);
    const window = await openedWindow(session, app);

    expect(await session.x11.geometry(window)).toMatchObject({ width: 1440, height: 900 });

    const icon = await session.x11.cardinals(window, "_NET_WM_ICON");
    expect(icon.slice(0, 2), "_NET_WM_ICON's first image size").toEqual([32, 32]);
    expect(icon.length).toBeGreaterThanOrEqual(2 + 32 * 32);
    const alphas = icon.slice(2, 2 + 32 * 32).map((argb) => argb >>> 24);
    expect(alphas.some((alpha) => alpha > 0), "the icon has visible pixels").toBe(true);

    const wmClass = await session.x11.property(window, "WM_CLASS");
    const [instance, className] = [...wmClass.matchAll(/"([^"]*)"/g)].map((match) => match[1]);
    expect(instance, wmClass).toMatch(/orvanel/i);
    expect(className, wmClass).toMatch(/orvanel/i);

    expect(await session.x11.windows(), "windows titled Orvanel").toEqual([window]);
    expect(app.running).toBe(true);
  });

  it("tells the window manager what kind of window it is", async () => {
    const session = await desktop();
    const window = await openedWindow(session, session.launch(productPath));
    const property = (name: string) => session.x11.property(window, name);

    const hints = await property("WM_NORMAL_HINTS");
    expect(hints).toContain("program specified minimum size: 1080 by 700");
    expect(hints, "no maximum size").not.toMatch(/maximum size/);
    expect(hints, "the system places the window").not.toMatch(/specified location/);
    expect(await property("WM_WINDOW_ROLE")).toMatch(/= "main"$/);
    expect(await property("WM_HINTS")).toContain("Client accepts input or input focus: True");
    // No Motif hints: the frame is the standard one and closing, resizing, maximizing and
    // minimizing are all offered.
    expect(await property("_MOTIF_WM_HINTS")).toMatch(/not found|no such atom/);
    // Not full screen, maximized, above or below others, nor kept out of the taskbar.
    expect(await property("_NET_WM_STATE")).toMatch(/not found/);
    expect((await session.x11.run("xdotool", ["getwindowfocus"])).trim(), "the focused window").toBe(window);
  });

  it("ends the process with status 0 when the window is closed", async () => {
    const session = await desktop();
    const app = session.launch(productPath);
    const window = await openedWindow(session, app);

    expect(await session.closeApp(app, [window])).toEqual({ code: 0, signal: null });
    expect(await session.x11.windows()).toEqual([]);
  });

  it("ignores command-line arguments, even those GTK and GApplication understand", async () => {
    const session = await desktop();
    const app = session.launch(productPath, {
      args: ["--help", "--version", "--display=:9999", "--gapplication-service", "http://127.0.0.1:9/", "/nonexistent.html"],
    });
    const window = await openedWindow(session, app);

    expect(await session.x11.windows(), "windows titled Orvanel").toEqual([window]);
    expect(app.stdout, "output of --help or --version").toBe("");
    expect(await session.closeApp(app, [window])).toEqual({ code: 0, signal: null });
  });

  it("Ctrl+W closes the window it is pressed in, and Ctrl+Q every window, ending the process with status 0", async () => {
    const session = await desktop();
    const app = session.launch(productPath);
    const first = await openedWindow(session, app);
    // A second launch opens a second window in the same process.
    expect(await session.launch(productPath).waitForExit(30_000)).toEqual({ code: 0, signal: null });
    const [second = ""] = (await session.x11.waitForWindows(2, app)).filter((window) => window !== first);

    await session.x11.focus(second);
    await session.x11.keys("ctrl+w");
    await waitFor("the second window to close", async () => ((await session.x11.windows(app.pid)).length === 1 ? true : undefined));
    expect(await session.x11.windows(app.pid)).toEqual([first]);
    expect(app.running).toBe(true);

    expect(await session.launch(productPath).waitForExit(30_000)).toEqual({ code: 0, signal: null });
    await session.x11.waitForWindows(2, app);
    await session.x11.focus(first);
    await session.x11.keys("ctrl+q");
    expect(await app.waitForExit(30_000)).toEqual({ code: 0, signal: null });
    expect(await session.x11.windows()).toEqual([]);
  });

  it("keeps the data folder and its files to the user alone, tightening an install that was open to others", async () => {
    const session = await desktop();
    const folder = join(session.dataHome, APP_ID);
    // A first run makes the folder, the lock file and the web view's store.
    const first = session.launch(productPath);
    expect(await session.closeApp(first, [await openedWindow(session, first)])).toEqual({ code: 0, signal: null });
    // An install from before: what a common umask gives.
    chmodTree(folder, 0o755, 0o644);
    chmodSync(session.dataHome, 0o755);
    const before = modes(folder);
    expect(before["localstorage/orvanel_localhost_0.localstorage"]).toBe("file 644");

    const app = session.launch(productPath);
    const window = await openedWindow(session, app);
    // Tightened at start; the folder above is not the program's.
    const tightened = Object.fromEntries(Object.entries(before).map(([path, mode]) => [path, mode.startsWith("folder") ? "folder 700" : "file 600"]));
    expect(modes(folder)).toMatchObject(tightened);
    expect(statSync(session.dataHome).mode & 0o777).toBe(0o755);
    expect(await session.closeApp(app, [window])).toEqual({ code: 0, signal: null });
    // The store is the one the first run wrote: still readable by the program.
    expect((await session.readStorage()).get("favorites")).toBe("[1,4]");
  });
});
