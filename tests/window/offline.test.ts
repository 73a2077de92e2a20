// Nothing the app does asks the network for anything: a whole session, every view opened and a
// hymn presented, behind a proxy that records every connection and never answers. The faces the
// views draw with have loaded all the same: they come from the app itself.
import type { WebDriver } from "selenium-webdriver";
import { afterEach, describe, expect, it } from "vitest";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { openHymn, press, typeQuery, waitForView } from "../webdriver/library-page";
import { proxyEnv, type RecordingProxy, startRecordingProxy } from "./support/network";
import { waitFor } from "./support/wait";

/** Waits until the presentation's lyrics show `line` first. */
async function waitForSlide(driver: WebDriver, line: string): Promise<void> {
  await waitFor(`the slide that begins "${line}"`, async () =>
    (await driver.executeScript<string | null>(() => document.querySelector(".presentation .lyrics p")?.textContent ?? null)) === line ? true : undefined,
  );
}

describe("a session in the real window", () => {
  const library = useDrivenLibrary();
  let proxy: RecordingProxy | undefined;

  afterEach(async () => {
    await proxy?.close();
    proxy = undefined;
  });

  it("opens every view and presents a hymn without one request leaving the machine", async () => {
    proxy = await startRecordingProxy();
    const { driver } = await library({ env: proxyEnv(proxy.url) });

    await press(driver, "aside.nav-sidebar nav button", "Favoritos");
    await waitForView(driver, "the favourites", (view) => view.activeSection?.startsWith("Favoritos") === true);
    await press(driver, "aside.nav-sidebar nav button", "Histórico");
    await waitForView(driver, "the history", (view) => view.activeSection === "Histórico");
    await press(driver, "aside.nav-sidebar .aside-bottom button", "Settings");
    await waitFor("the settings page", async () =>
      (await driver.executeScript<boolean>(() => document.querySelector(".settings-page") !== null)) ? true : undefined,
    );
    await press(driver, "button.settings-back");
    await waitForView(driver, "the library again", (view) => view.activeSection === "Hinos");
    await typeQuery(driver, "Louvor");
    await openHymn(driver, "1");
    await press(driver, "button.sidebar-toggle");

    await press(driver, "button.present");
    await waitForSlide(driver, "No princípio, pela Tua voz,");
    await press(driver, ".pfoot > button", "Next");
    await waitForSlide(driver, "Cante a criação inteira,");
    const faces = await driver.executeScript<string[]>(() =>
      [...document.fonts].map((face) => `${face.family.replace(/"/g, "")} ${face.style} ${face.weight}: ${face.status}`),
    );

    expect(proxy.requests(), "connections the app opened").toEqual([]);
    // Every upright face the views name was drawn; no view is italic.
    expect(faces.filter((face) => !face.endsWith(": loaded"))).toEqual([
      "DM Sans normal 500: unloaded", // no rule uses it
      "Playfair Display italic 600: unloaded",
    ]);
  });
});
