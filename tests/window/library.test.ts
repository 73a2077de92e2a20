import { afterEach, describe, expect, it } from "vitest";
import type { DrivenApp } from "../webdriver/driver";
import { HYMN_COUNT, closeApp, libraryView, press, startLibrary, typeQuery, waitForView } from "../webdriver/library-page";
import { useDesktopSession } from "./harness";

/** The numbers the collection lists with the empty query: 1 to 194 in order, without 79. */
const ALL_NUMBERS = Array.from({ length: 194 }, (_, i) => String(i + 1)).filter((n) => n !== "79");

describe("the library window in WebKitGTK", () => {
  const desktop = useDesktopSession();
  let app: DrivenApp | undefined;

  afterEach(async () => {
    await app?.dispose();
    app = undefined;
  });

  async function launch(): Promise<DrivenApp> {
    app = await startLibrary(desktop());
    return app;
  }

  it("opens on the library: every hymn listed, hymn 1 selected and shown, the default favourites counted", async () => {
    const { driver } = await launch();
    const view = await waitForView(driver, `the library with ${HYMN_COUNT} rows`, (v) => v.rowNumbers.length === HYMN_COUNT && v.title !== null);

    expect(view).toEqual({
      rowNumbers: ALL_NUMBERS,
      selectedNumber: "1",
      title: "Louvor da Criação",
      favorite: true,
      favoriteBadge: "2",
      activeSection: "Hinos",
      query: "",
    });
  });

  it("keeps a favourite toggled in one run for the next run", async () => {
    const session = desktop();
    const first = await launch();
    let { driver } = first;
    await waitForView(driver, "the library");

    // Hymn 1 leaves the default favourites [1, 4]; hymn 131 joins them.
    await press(driver, "button.detail-favorite");
    await waitForView(driver, "hymn 1 no longer a favourite", (v) => v.favorite === false && v.favoriteBadge === "1");
    await typeQuery(driver, "131");
    await waitForView(driver, "the list narrowed to hymn 131", (v) => v.rowNumbers.join() === "131");
    await press(driver, "button.hymn-sidebar-item", "131");
    await waitForView(driver, "hymn 131 in the reading view", (v) => v.selectedNumber === "131" && v.favorite === false);
    await press(driver, "button.detail-favorite");
    await waitForView(driver, "hymn 131 a favourite", (v) => v.favorite === true && v.favoriteBadge === "2");

    app = undefined;
    await closeApp(first);
    expect((await session.readStorage()).get("favorites")).toBe("[4,131]");

    ({ driver } = await launch());
    const restarted = await waitForView(driver, "the library after the restart");
    expect(restarted).toMatchObject({ selectedNumber: "1", title: "Louvor da Criação", favorite: false, favoriteBadge: "2" });

    await press(driver, "aside.nav-sidebar nav button", "Favoritos");
    const favourites = await waitForView(driver, "the favourites section", (v) => v.activeSection?.startsWith("Favoritos") === true);
    expect(favourites.rowNumbers).toEqual(["4", "131"]);
  });

  it("finds a hymn by a line of its lyrics, whatever the letter case, and opens it", async () => {
    const { driver } = await launch();
    await waitForView(driver, "the library");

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
