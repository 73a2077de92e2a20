// Every section of the library window, with the navigation sidebar expanded and collapsed, as the
// screen shows it. The pictures are kept in ORVANEL_SHOTS (by default /tmp/orvanel-shots) for a
// person to compare with the design; the test checks the columns' edges on screen.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { runningTransitions } from "../webdriver/geometry";
import { press } from "../webdriver/library-page";
import type { DesktopSession } from "./support/desktop-session";
import { waitFor } from "./support/wait";
import { settledPicture } from "./library-screen";

const SHOTS = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";

const SECTIONS = [
  { name: "library", button: "aside.nav-sidebar nav button", label: "Hinos", listed: true },
  { name: "favorites", button: "aside.nav-sidebar nav button", label: "Favoritos", listed: true },
  { name: "history", button: "aside.nav-sidebar nav button", label: "Histórico", listed: true },
  { name: "service", button: "aside.nav-sidebar nav button", label: "Culto", listed: true },
  { name: "settings", button: ".aside-bottom button", label: "Settings", listed: false },
] as const;

const TEAL = "#065160";
const PANE_GROUND = "#f7faf9";
const WHITE = "#ffffff";

describe("the library window on screen", () => {
  const launch = useDrivenLibrary();

  /** The colour of a point of the picture at `path`, as "#rrggbb". */
  async function pictureColour(session: DesktopSession, path: string, x: number, y: number): Promise<string> {
    const out = await session.x11.run("convert", [path, "-crop", `1x1+${x}+${y}`, "+repage", "-depth", "8", "txt:-"]);
    return /#([0-9A-Fa-f]{6})\b/.exec(out)?.[0].toLowerCase() ?? `(unreadable: ${out})`;
  }

  it("shows each section with the sidebar expanded and collapsed", async () => {
    mkdirSync(SHOTS, { recursive: true });
    const { driver, session, window } = await launch();

    const seen: Record<string, { sidebar: string; edge: string; beside: string }> = {};
    const expected: typeof seen = {};
    for (const collapsed of [false, true]) {
      if (collapsed) await press(driver, "button.sidebar-toggle");
      const navWidth = collapsed ? 72 : 240;
      for (const section of SECTIONS) {
        await press(driver, section.button, section.label);
        await waitFor(`${section.label} to open`, async () =>
          (await driver.executeScript<string | null>(() => document.querySelector("aside.nav-sidebar .active")?.textContent ?? null))?.includes(section.label) ? true : undefined);
        await waitFor("the columns to stop moving", async () => ((await runningTransitions(driver, "div.shell")).length === 0 ? true : undefined));

        const name = `${section.name}-${collapsed ? "collapsed" : "expanded"}`;
        const path = await settledPicture(session, window, join(SHOTS, `${name}.png`));
        seen[name] = {
          sidebar: await pictureColour(session, path, navWidth - 3, 450),
          edge: await pictureColour(session, path, navWidth - 1, 450),
          // Below the last row of every list, or the settings page's white.
          beside: await pictureColour(session, path, navWidth + 4, 880),
        };
        expected[name] = { sidebar: TEAL, edge: "#0b6874", beside: section.listed ? PANE_GROUND : WHITE };
      }
    }
    expect(seen).toEqual(expected);
  });
});
