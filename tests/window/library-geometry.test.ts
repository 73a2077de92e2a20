// The library window's key boxes in WebKitGTK, at the window's 1440 x 900. The page renders in
// quirks mode (it has no doctype), its columns change by a grid-template-columns transition, and
// the lyrics are centred with `safe center`: three places where engines part ways.
import { describe, expect, it } from "vitest";
import type { WebDriver } from "selenium-webdriver";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { type Box, boxes, runningTransitions, transitionsAfterClick } from "../webdriver/geometry";
import { HYMN_COUNT, openHymn, waitForView } from "../webdriver/library-page";
import { waitFor } from "./support/wait";
import { cameMark } from "../../ui/partMarks";

const box = (x: number, y: number, width: number, height: number): Box => ({ x, y, width, height });

function measuredBox(measured: Box | null, what: string): Box {
  if (!measured) throw new Error(`${what} is not in the page`);
  return measured;
}

/** Waits until `selector`'s element has no transition or animation running. */
async function settled(driver: WebDriver, selector: string): Promise<void> {
  await waitFor(`the transitions of ${selector} to end`, async () => ((await runningTransitions(driver, selector)).length === 0 ? true : undefined), {
    timeoutMs: 15_000,
  });
}

describe("the library window's geometry in WebKitGTK", () => {
  const launch = useDrivenLibrary();

  async function library(): Promise<WebDriver> {
    return (await launch()).driver;
  }

  it("fills the window in quirks mode with the three columns, the list pane and the reading view", async () => {
    const driver = await library();
    expect(await driver.executeScript<string>(() => document.compatMode)).toBe("BackCompat");

    expect(
      await boxes(driver, {
        html: "html",
        body: "body",
        root: "#root",
        shell: "div.shell",
        nav: "aside.nav-sidebar",
        pane: "aside.hymn-sidebar",
        main: "main",
        brand: ".brand",
        brandmark: ".brandmark",
        toggle: "button.sidebar-toggle",
        firstSection: "aside.nav-sidebar nav button",
        historySection: "aside.nav-sidebar nav button:nth-child(3)",
        serviceSection: "aside.nav-sidebar nav button:nth-child(4)",
        settingsButton: ".aside-bottom button",
        paneHead: ".hymn-sidebar-head",
        search: ".search",
        chip: "button.hymn-sidebar-item > span",
        resizer: ".hymn-sidebar-resizer",
        article: "article.hymn-detail",
        header: "header.hymn-detail-header",
        service: "button.detail-service",
        favourite: "button.detail-favorite",
        lyrics: ".hymn-detail-lyrics",
        footer: "footer.hymn-detail-footer",
        present: "button.present",
      }),
    ).toEqual({
      html: box(0, 0, 1440, 900),
      body: box(0, 0, 1440, 900),
      root: box(0, 0, 1440, 900),
      shell: box(0, 0, 1440, 900),
      // Columns 240 px, 260 px, and the rest.
      nav: box(0, 0, 240, 900),
      pane: box(240, 0, 260, 900),
      main: box(500, 0, 940, 900),
      // Sidebar padding 30 20 22 and a 1 px right edge: 199 px inside.
      brand: box(20, 30, 199, 60),
      brandmark: box(28, 30, 50, 50),
      toggle: box(191, 90, 28, 28),
      firstSection: box(20, 130, 199, 45),
      // Section buttons 6 px apart; "Culto" comes fourth, below the three that stand where they did.
      historySection: box(20, 232, 199, 45),
      serviceSection: box(20, 283, 199, 45),
      settingsButton: box(20, 833, 199, 45),
      // The pane's 1 px right line leaves 259 px; the head's padding 18 12 12.
      paneHead: box(240, 0, 259, 90),
      search: box(252, 22.5, 235, 50),
      chip: box(252, 107, 29, 25),
      // 8 px, centred on the pane's inner right edge.
      resizer: box(495, 0, 8, 900),
      // Content box padding 28 42 32 inside the 940 px column.
      article: box(542, 28, 856, 840),
      header: box(542, 28, 856, 90),
      // The service button 8 px left of the heart, which keeps the header's right end.
      service: box(1272, 28, 38, 38),
      favourite: box(1318, 28, 38, 38),
      lyrics: box(542, 118, 856, 685),
      footer: box(542, 803, 856, 65),
      // Padding 17 + icon 14 + gap 7 + " Projectar" in DM Sans 700 at 10 px + padding 17.
      present: box(1298.1, 822, 99.9, 46),
    });

    const firstRow = await boxes(driver, { row: "button.hymn-sidebar-item" });
    expect(firstRow.row?.height, "a list row is at least 59 px high").toBeGreaterThanOrEqual(59);
  });

  it("lays out the rows it skips off screen at the size they have when drawn", async () => {
    const driver = await library();
    await waitForView(driver, "every row drawn", (view) => view.rowNumbers.length === HYMN_COUNT);
    // The list's height and where its last row lands, scrolled to the end: with the off-screen
    // rows skipped, then with every row drawn.
    const measure = () =>
      driver.executeScript<{ height: number; lastTop: number; scrollTop: number }>(() => {
        const list = document.querySelector(".hymn-sidebar-list")!;
        list.scrollTop = list.scrollHeight;
        const rows = list.querySelectorAll("button.hymn-sidebar-item");
        return { height: list.scrollHeight, lastTop: rows[rows.length - 1]!.getBoundingClientRect().top, scrollTop: list.scrollTop };
      });
    const skipped = await measure();
    await driver.executeScript(() => {
      for (const row of document.querySelectorAll<HTMLElement>("button.hymn-sidebar-item")) row.style.contentVisibility = "visible";
    });
    expect(skipped).toEqual(await measure());
  });

  it("animates the columns when the sidebar collapses, and narrows it to 72 px", async () => {
    const driver = await library();
    expect(await transitionsAfterClick(driver, "button.sidebar-toggle", "div.shell")).toEqual([
      { property: "grid-template-columns", durationMs: 300, easing: "cubic-bezier(0.22, 1, 0.36, 1)" },
    ]);
    await settled(driver, "div.shell");
    await settled(driver, "aside.nav-sidebar");

    expect(
      await boxes(driver, {
        nav: "aside.nav-sidebar",
        pane: "aside.hymn-sidebar",
        main: "main",
        brandmark: ".brandmark",
        toggle: "button.sidebar-toggle",
        firstSection: "aside.nav-sidebar nav button",
        serviceSection: "aside.nav-sidebar nav button:nth-child(4)",
        settingsButton: ".aside-bottom button",
        article: "article.hymn-detail",
      }),
    ).toEqual({
      nav: box(0, 0, 72, 900),
      pane: box(72, 0, 260, 900),
      main: box(332, 0, 1108, 900),
      // 47 px inside; brand content 50 + 12 + 0 px centred puts the tile 6 px left of centre.
      brandmark: box(4.5, 30, 50, 50),
      toggle: box(31, 90, 28, 28),
      firstSection: box(12, 130, 47, 45),
      serviceSection: box(12, 283, 47, 45),
      settingsButton: box(12, 833, 47, 45),
      // The reading view stops at 860 px and is centred in the wider column.
      article: box(332 + 42 + (1108 - 84 - 860) / 2, 28, 860, 840),
    });
    expect(await driver.executeScript<string>(() => getComputedStyle(document.querySelector("aside.nav-sidebar em") ?? document.body).display)).toBe("none");
  });

  it("switches to two columns at once for the settings page", async () => {
    const driver = await library();
    // The check reads the microtask after the press, so the press has to find the page's part come,
    // as it has once the window is idle.
    await waitFor("the Settings page's part", async () =>
      (await driver.executeScript<number>((mark: string) => performance.getEntriesByName(mark).length, cameMark("settings"))) > 0 ? true : undefined,
    );
    expect(await transitionsAfterClick(driver, ".aside-bottom button", "div.shell"), "no column animation when the column count changes").toEqual([]);

    expect(
      await boxes(driver, {
        pane: "aside.hymn-sidebar",
        main: "main",
        page: "article.settings-page",
        back: ".settings-back",
        switch: ".settings-switch",
      }),
    ).toMatchObject({
      pane: null,
      main: box(240, 0, 1200, 900),
      page: { x: 410, y: 28, width: 860 },
      // Header padding 18 px on top; the button at the page's right end.
      back: box(1232, 46, 38, 38),
      // 28 px in from the page's right end, clear of the list's overlay scroll bar.
      switch: { x: 1200, width: 42, height: 24 },
    });
    await settled(driver, ".settings-switch span");
    const { knob, track } = await boxes(driver, { knob: ".settings-switch span", track: ".settings-switch" });
    const [knobBox, trackBox] = [measuredBox(knob, "the switch's knob"), measuredBox(track, "the switch")];
    expect(box(knobBox.x - trackBox.x, knobBox.y - trackBox.y, knobBox.width, knobBox.height), "the knob of a switch that is on").toEqual(box(21, 3, 18, 18));
  });

  it("narrows the content box's side padding to 28 px in a window 1150 px wide, not 1151 px", async () => {
    const { driver, session, window } = await launch();
    const articleAt = async (width: number) => {
      await session.x11.run("xdotool", ["windowsize", window, String(width), "900"]);
      await waitFor(`the page to be ${width} px wide`, async () => ((await driver.executeScript<number>(() => innerWidth)) === width ? true : undefined), {
        timeoutMs: 15_000,
      });
      return measuredBox((await boxes(driver, { article: "article.hymn-detail" })).article, "the reading view");
    };

    // The main column starts at 500 px; the reading view inside the content box's padding.
    expect(await articleAt(1150)).toMatchObject({ x: 500 + 28, width: 1150 - 500 - 2 * 28 });
    expect(await articleAt(1151)).toMatchObject({ x: 500 + 42, width: 1151 - 500 - 2 * 42 });
  });

  it("centres short lyrics in the reading view and starts long ones at their first line", async () => {
    const driver = await library();
    const lyrics = async () => {
      const measured = await boxes(driver, { area: ".hymn-detail-lyrics", first: ".hymn-verse", last: ".hymn-verse:last-child" });
      const [area, first, last] = [measuredBox(measured.area, "the lyrics area"), measuredBox(measured.first, "a verse"), measuredBox(measured.last, "the last verse")];
      const scroll = await driver.executeScript<{ top: number; height: number; client: number }>(() => {
        const area = document.querySelector(".hymn-detail-lyrics");
        return { top: area?.scrollTop ?? NaN, height: area?.scrollHeight ?? NaN, client: area?.clientHeight ?? NaN };
      });
      return { area, first, last, scroll };
    };

    // Hymn 10, one verse of four lines: the space above equals the space below (padding 28, 40).
    await openHymn(driver, "10");
    const short = await lyrics();
    const above = short.first.y - (short.area.y + 28);
    const below = short.area.y + short.area.height - 40 - (short.last.y + short.last.height);
    expect(Math.abs(above - below), `space above ${above} px, below ${below} px`).toBeLessThanOrEqual(1);
    expect(above).toBeGreaterThan(100);

    // Hymn 63, 31 lines: taller than the area, so it starts at the top and scrolls.
    await openHymn(driver, "63");
    const long = await lyrics();
    expect(long.scroll.height).toBeGreaterThan(long.scroll.client);
    expect(long.scroll.top).toBe(0);
    expect(long.first.y, "the first line below the area's 28 px padding, not above the area").toBe(long.area.y + 28);
  });
});
