import { describe, expect, it } from "vitest";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { boxes } from "../webdriver/geometry";
import { HYMN_COUNT, closeApp, libraryView, press, typeQuery, waitForView } from "../webdriver/library-page";
import { waitFor } from "./support/wait";

/** The numbers the collection lists with the empty query: 1 to 194 in order, without 79. */
const ALL_NUMBERS = Array.from({ length: 194 }, (_, i) => String(i + 1)).filter((n) => n !== "79");

describe("the library window in WebKitGTK", () => {
  const launch = useDrivenLibrary();

  it("opens on the library: every hymn listed, hymn 1 selected and shown, the default favourites counted", async () => {
    const { driver } = await launch();
    const view = await waitForView(driver, `the library with ${HYMN_COUNT} rows`, (v) => v.rowNumbers.length === HYMN_COUNT && v.title !== null);

    expect(view).toEqual({
      rowNumbers: ALL_NUMBERS,
      listLength: HYMN_COUNT,
      selectedNumber: "1",
      title: "Louvor da Criação",
      favorite: true,
      favoriteBadge: "2",
      activeSection: "Hinos",
      query: "",
    });
  });

  it("keeps a favourite toggled in one run for the next run", async () => {
    const first = await launch();
    const { session } = first;
    let { driver } = first;

    // Hymn 1 leaves the default favourites [1, 4]; hymn 131 joins them.
    await press(driver, "button.detail-favorite");
    await waitForView(driver, "hymn 1 no longer a favourite", (v) => v.favorite === false && v.favoriteBadge === "1");
    await typeQuery(driver, "131");
    await waitForView(driver, "the list narrowed to hymn 131", (v) => v.rowNumbers.join() === "131");
    await press(driver, "button.hymn-sidebar-item", "131");
    await waitForView(driver, "hymn 131 in the reading view", (v) => v.selectedNumber === "131" && v.favorite === false);
    await press(driver, "button.detail-favorite");
    await waitForView(driver, "hymn 131 a favourite", (v) => v.favorite === true && v.favoriteBadge === "2");

    await closeApp(first);
    expect((await session.readStorage()).get("favorites")).toBe("[4,131]");

    ({ driver } = await launch());
    const restarted = await libraryView(driver);
    expect(restarted).toMatchObject({ selectedNumber: "1", title: "Louvor da Criação", favorite: false, favoriteBadge: "2" });

    await press(driver, "aside.nav-sidebar nav button", "Favoritos");
    const favourites = await waitForView(driver, "the favourites section", (v) => v.activeSection?.startsWith("Favoritos") === true);
    expect(favourites.rowNumbers).toEqual(["4", "131"]);
  });

  it("follows the pointer when the list pane's edge is dragged, between 220 px and 80 % of the window", async () => {
    const { driver, session } = await launch();
    const paneWidth = async () => (await boxes(driver, { pane: "aside.hymn-sidebar" })).pane?.width;
    const resizing = () => driver.executeScript<boolean>(() => document.querySelector("div.shell")?.classList.contains("resizing-sidebar") === true);

    /** Presses on the pane's edge (x 497: the resizer's part inside the pane), moves, releases. */
    const drag = async (fromX: number, toX: number) => {
      await session.x11.run("xdotool", ["mousemove", String(fromX), "450", "mousedown", "1"]);
      await waitFor("the drag to start", async () => ((await resizing()) ? true : undefined));
      // Two moves: the page sees a move event however the server coalesces motion.
      await session.x11.run("xdotool", ["mousemove", String(toX - 1), "450", "mousemove", String(toX), "450", "mouseup", "1"]);
      await waitFor("the drag to end", async () => ((await resizing()) ? undefined : true));
    };

    await drag(497, 700);
    expect(await paneWidth(), "the pane's right edge under the pointer").toBe(700 - 240);
    await drag(697, 100);
    expect(await paneWidth(), "the narrowest").toBe(220);
    await drag(457, 1430);
    expect(await paneWidth(), "the widest: 80 % of 1440 px").toBe(1152);
  });

  it("starts a new search with the keys typed after Enter, a press on the heart or the presentation", async () => {
    const { driver, session, window } = await launch();
    /** Clicks the middle of the first element matching `selector` with the real pointer. */
    const click = async (selector: string) => {
      const at = await waitFor(`${selector} on the screen`, () =>
        driver.executeScript<{ x: number; y: number } | null>((selector: string) => {
          const box = document.querySelector(selector)?.getBoundingClientRect();
          return box ? { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) } : null;
        }, selector).then((point) => point ?? undefined),
      );
      const origin = await session.x11.geometry(window);
      await session.x11.run("xdotool", ["mousemove", "--sync", String(origin.x + at.x), String(origin.y + at.y), "click", "1"]);
    };
    const presentAndClose = async () => {
      await click("button.present");
      await waitFor("the presentation", async () => ((await driver.executeScript<boolean>(() => document.querySelector(".presentation") !== null)) ? true : undefined));
      await session.x11.keys("Escape");
      await waitForView(driver, "the library after Escape");
    };
    const opened = (number: string) => waitForView(driver, `hymn ${number} opened`, (v) => v.selectedNumber === number && v.title !== null);
    await session.x11.focus(window);

    // [what happens between the two searches, the first search, what the second shows typed]
    const sequences: [string, () => Promise<void>, string[], string][] = [
      ["Projectar, then Escape", presentAndClose, ["1"], "5"],
      ["a press on the heart", () => click("button.detail-favorite"), ["1", "2"], "5"],
      ["Projectar, then Escape, after 23", presentAndClose, ["2", "3"], "5"],
    ];
    for (const [between, act, first, typed] of sequences) {
      await session.x11.keys(...first, "Return");
      await opened(first.join(""));
      await act();
      await session.x11.keys("5");
      const view = await waitForView(driver, `"5" typed after ${between}`, (v) => v.query !== first.join(""));
      expect(view.query, between).toBe(typed);
      await session.x11.keys("Return");
      expect((await opened("5")).title, between).toBe("O Senhor Cuida de Mim");
    }

    // Escape empties the search with the focus anywhere in the library: here, on the heart.
    await session.x11.keys("g", "r");
    await waitForView(driver, "the search for gr", (v) => v.query === "gr");
    await click("button.detail-favorite");
    expect(await driver.executeScript<boolean>(() => document.activeElement === document.querySelector(".search input"))).toBe(false);
    await session.x11.keys("Escape");
    await waitForView(driver, "the search emptied", (v) => v.query === "" && v.rowNumbers.length === HYMN_COUNT);
  });

  it("finds a hymn by a line of its lyrics, whatever the letter case, and opens it", async () => {
    const { driver } = await launch();

    // A line of hymn 63's second verse, in neither its title nor its reference; the capital Ê
    // needs the engine's Unicode lower-casing.
    await typeQuery(driver, "SILÊNCIO E AMOR");
    const found = await waitForView(driver, "the list narrowed to one hymn", (v) => v.rowNumbers.length === 1);
    expect(found).toMatchObject({ rowNumbers: ["63"], selectedNumber: null, title: "Louvor da Criação", query: "SILÊNCIO E AMOR" });

    await press(driver, "button.hymn-sidebar-item", "63");
    const opened = await waitForView(driver, "hymn 63 in the reading view", (v) => v.selectedNumber === "63");
    expect(opened.title).toBe("O Cordeiro Desde o Princípio");
    const lyrics = await driver.executeScript<string>(() => document.querySelector(".hymn-detail-lyrics")?.textContent ?? "");
    expect(lyrics).toContain("levaria em silêncio e amor.");

    expect((await libraryView(driver)).rowNumbers).toEqual(["63"]);
  });
});
