// Nothing the app does asks the network for anything: a whole session, every view opened and a
// hymn presented, behind a proxy that records every connection and never answers. The faces the
// views draw with have loaded all the same: they come from the app itself. Nor can anything in
// the page reach out: the host's content-security policy holds every request to the app's origin.
import type { WebDriver } from "selenium-webdriver";
import { afterEach, describe, expect, it } from "vitest";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { openHymn, press, typeQuery, waitForView } from "../webdriver/library-page";
import { testHostPath } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";
import { proxyEnv, type RecordingProxy, type RecordingServer, startRecordingProxy, startRecordingServer } from "./support/network";
import { pageHelpers, usePageReports } from "./support/page-reports";
import { pageScript } from "./support/page-script";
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

describe("the page's own requests", () => {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();
  let server: RecordingServer | undefined;

  afterEach(async () => {
    await server?.close();
    server = undefined;
  });

  it("reach nothing outside the app's origin, while the faces and the logo load", async () => {
    const session = await desktop();
    const reports = await pageReports();
    server = await startRecordingServer();
    // Once the library is drawn, a script in the page asks a loopback server for data, an image
    // and a stylesheet, as a hostile stored value or an injected element would.
    const script = pageScript(`${pageHelpers(reports.url)}
  const refused = [];
  addEventListener("securitypolicyviolation", (event) => refused.push(event.effectiveDirective));
  const loaded = (element, attach) => new Promise((resolve) => {
    element.onload = () => resolve("loaded");
    element.onerror = () => resolve("failed");
    attach(element);
  });
  (async () => {
    await rendered();
    const server = ${JSON.stringify(server.url)};
    const fetched = await fetch(server + "/data.json").then(() => "answered", () => "failed");
    const image = await loaded(new Image(), (img) => { img.src = server + "/picture.png"; document.body.append(img); });
    const link = Object.assign(document.createElement("link"), { rel: "stylesheet" });
    const sheet = await loaded(link, (element) => { element.href = server + "/sheet.css"; document.head.append(element); });
    await document.fonts.ready;
    const logo = document.querySelector(".nav-sidebar img");
    report("requests", {
      fetched, image, sheet, refused: [...refused].sort(),
      faces: [...new Set([...document.fonts].filter((face) => face.status === "loaded").map((face) => face.family.replace(/"/g, "")))].sort(),
      failedFaces: [...document.fonts].filter((face) => face.status === "error").length,
      logo: logo !== null && logo.complete && logo.naturalWidth > 0,
    });
  })();`);
    const app = session.launch(testHostPath, { env: { ORVANEL_TEST_USER_SCRIPT: session.writeFile("reach-out.js", script) } });

    const { value } = await reports.next("requests", { alive: () => (app.running ? undefined : app.describe()) });
    expect(value).toEqual({
      fetched: "failed",
      image: "failed",
      sheet: "failed",
      refused: ["connect-src", "img-src", "style-src-elem"],
      // The library's two families; the third is the presentation's.
      faces: ["DM Sans", "Inter"],
      failedFaces: 0,
      logo: true,
    });
    expect(server.requests(), "requests that reached the server").toEqual([]);
  });
});
