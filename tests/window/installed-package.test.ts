import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { join } from "node:path";
import { BRAND_TEAL } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";
import { iconImageSizes, type InstalledPackage, installPackage } from "./support/package";

describe("the installed package", () => {
  const desktop = useDesktopSession();
  let installed: InstalledPackage;

  beforeAll(async () => {
    installed = await installPackage();
  });
  afterAll(() => installed?.remove());

  // With the package's data folder among XDG_DATA_DIRS the icon theme has the app's icon, and GTK
  // hands the window manager several of the theme's sizes of it; without, the window keeps the
  // single compiled-in 32 px image.
  it.each([
    {
      icons: "the package's icon theme",
      dataDirs: (root: string) => `${join(root, "usr/share")}:/usr/share`,
      check: (sizes: string[]) => expect(sizes).toEqual(expect.arrayContaining(["32x32", "64x64"])),
    },
    {
      icons: "the system's icon theme only",
      dataDirs: () => "/usr/share",
      check: (sizes: string[]) => expect(sizes).toEqual(["32x32"]),
    },
  ])("starts from its desktop entry's Exec, with its class and $icons", async ({ dataDirs, check }) => {
    const session = await desktop();
    const { root, desktopEntry } = installed;
    const app = session.launch(join(root, "usr/bin", desktopEntry.get("Exec") ?? "(no Exec)"), {
      env: { XDG_DATA_DIRS: dataDirs(root) },
    });
    const [window = ""] = await session.x11.waitForWindows(1, app);
    const { x, y, height } = await session.x11.geometry(window);
    await session.screen.waitForPixel(x + 8, y + Math.floor(height / 2), BRAND_TEAL, "the page painting its sidebar");

    // The launcher and the dock match the window to its entry by the class.
    const wmClass = await session.x11.property(window, "WM_CLASS");
    expect([...wmClass.matchAll(/"([^"]*)"/g)].map((match) => match[1])[1], wmClass).toBe(desktopEntry.get("StartupWMClass"));

    check(iconImageSizes(await session.x11.cardinals(window, "_NET_WM_ICON")));

    expect(await session.closeApp(app, [window])).toEqual({ code: 0, signal: null });
  });
});
