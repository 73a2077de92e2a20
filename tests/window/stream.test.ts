// The words of the live stream, through the real windows on a laptop with a projector (Xorg's dummy
// driver, two monitors) and the real host: the operator pairs a Transmissão device from the
// Settings row, copies its link (read back from the desktop's clipboard, where the host put it), and
// pastes it into a headless Chromium standing in for OBS Studio's browser source, which pairs by
// itself. A hymn presented on the projector then reaches the stream page: pictures taken with a
// transparent background, as OBS Studio composites them over the camera, show the words in the
// band at the foot and every other pixel wholly transparent; black and the idle screen are wholly
// transparent frames; the look chosen in Settings reaches the page at once; revoking the device in
// the row cuts its link at once. Pictures of the stream over a test
// picture go to ORVANEL_SHOTS (by default /tmp/orvanel-shots).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type Page, type WebSocket } from "playwright-core";
import type { WebDriver } from "selenium-webdriver";
import { describe, expect, it, onTestFinished } from "vitest";
import { buildSlides } from "../../ui/presentation/slides";
import { CHROMIUM } from "../browser/browser";
import { shippedHymn } from "../browser/presentation-page";
import { cameraPicture, composite, opaqueBox } from "../browser/transparency";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { openHymn, press } from "../webdriver/library-page";
import { APP_ID } from "./support/app";
import { freeLoopbackPort } from "./support/network";
import { phone } from "./support/phone";
import { waitFor } from "./support/wait";
import { DummyMonitors, startDummyXorg } from "./support/xorg";

const SHOTS = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";
const LAPTOP = "192.168.77.1";
/** A stream's frame, as the browser source's width and height are set; the band is 30 % of it at the foot. */
const FRAME = { width: 1280, height: 720 };
const BAND_TOP = FRAME.height - Math.round(FRAME.height * 0.3);

/** The text of the first element `selector` finds in the window, or null. */
function textIn(driver: WebDriver, selector: string): Promise<string | null> {
  return driver.executeScript<string | null>((selector: string) => document.querySelector(selector)?.textContent ?? null, selector);
}

/** The stream's words as drawn, once in their face and at rest. */
async function streamWords(page: Page): Promise<string[]> {
  await page.evaluate(() => document.fonts.ready);
  await page.waitForFunction(() => document.getAnimations().length === 0);
  return page.locator(".stream-words p").allTextContents();
}

describe("the words of the live stream, from the real window", () => {
  const driven = useDrivenLibrary({
    env: { ORVANEL_TEST_REMOTE_ADDRESS: LAPTOP },
    session: { displayServer: startDummyXorg, windowManager: "openbox" },
  });

  it("pairs OBS Studio's browser source by the copied link, draws the projected hymn's words in the band over a transparent frame, black empty, and stops when revoked", async () => {
    mkdirSync(SHOTS, { recursive: true });
    const port = await freeLoopbackPort();
    const folder = mkdtempSync(join(tmpdir(), "orvanel-stream-"));
    onTestFinished(() => rmSync(folder, { recursive: true, force: true }));
    const app = await driven({
      prepare: async (session) => {
        await DummyMonitors.setUp(session.x11);
        // Left on, on a port of this test's own: the program listens as soon as it starts.
        mkdirSync(join(session.dataHome, APP_ID), { recursive: true, mode: 0o700 });
        writeFileSync(join(session.dataHome, APP_ID, "remote.json"), JSON.stringify({ enabled: true, port }));
      },
    });
    const { driver, session } = app;
    const [main] = await session.x11.windowsWithRole("main");
    if (main === undefined) throw new Error("no main window");

    // The operator adds a Transmissão device and copies its link: the host puts it on the clipboard.
    await press(driver, "aside .aside-bottom button", "Settings");
    await waitFor("the remote listening", async () => ((await textIn(driver, '[aria-label="Endereço a escrever"]')) ? true : undefined));
    await press(driver, "button.remote-add");
    await press(driver, ".remote-roles button", "Transmissão");
    const shown = await waitFor("the pairing's link in the row", async () => (await textIn(driver, '[aria-label="Ligação de emparelhamento"]')) ?? undefined);
    expect(shown).toMatch(new RegExp(`^http://192\\.168\\.77\\.1:${port}/stream#[0-9a-f]{32}$`));
    await press(driver, "button.remote-copy");
    const copied = await waitFor("the link on the clipboard", async () => {
      const text = await session.x11.run("xclip", ["-o", "-selection", "clipboard"]).catch(() => "");
      return text === shown ? text : undefined;
    });
    expect(await textIn(driver, ".remote-copied")).toBe("Ligação copiada: cole-a no URL da fonte do OBS Studio.");
    await driver.executeScript(() => document.querySelector(".remote-pairing")?.scrollIntoView({ block: "center" }));
    writeFileSync(join(SHOTS, "stream-settings-pairing.png"), Buffer.from(await driver.takeScreenshot(), "base64"));

    // The browser source: Chromium with nothing behind the page, its URL the pasted link.
    const source = await chromium.launchPersistentContext(join(folder, "obs-profile"), {
      executablePath: CHROMIUM,
      headless: true,
      viewport: FRAME,
      args: ["--no-sandbox", `--host-rules=MAP ${LAPTOP} 127.0.0.1`],
    });
    onTestFinished(() => source.close());
    const page = source.pages()[0] ?? (await source.newPage());
    // The page's WebSockets, to see the revoked one closed.
    const sockets: WebSocket[] = [];
    page.on("websocket", (socket) => sockets.push(socket));
    await page.goto(copied);
    await page.waitForURL(`http://${LAPTOP}:${port}/stream`);
    // Paired by itself, listed in the row; the link worked once.
    await waitFor("the browser source listed", async () =>
      (await textIn(driver, '[aria-label="Dispositivos emparelhados"]'))?.startsWith("TransmissãoFonte de navegador") ? true : undefined,
    );
    expect((await phone(port, "POST", "/pair", { body: JSON.stringify({ secret: copied.split("#")[1], name: "Outro" }) })).status).toBe(410);
    const [cookie] = await source.cookies();

    // A hymn presented on the projector: the stream shows its live slide's words, alone.
    await press(driver, "aside.nav-sidebar nav button", "Hinos");
    await openHymn(driver, "1");
    await press(driver, "button.present");
    // With the projector plugged in, the laptop keeps the operator view and the projector the hymn.
    await waitFor("the operator view on the laptop", async () => ((await driver.executeScript<boolean>(() => document.querySelector(".operator") !== null)) ? true : undefined));
    expect(await session.x11.windowsWithRole("audience")).toHaveLength(1);
    const slides = buildSlides(shippedHymn(1));
    await waitFor("the first verse on the stream", async () => ((await streamWords(page)).join("\n") === slides[0]!.lines.join("\n") ? true : undefined), { timeoutMs: 30_000 });
    const first = join(SHOTS, "stream-window-verse.png");
    await page.screenshot({ path: first, omitBackground: true });
    const words = await opaqueBox(first);
    expect(words).not.toBeNull();
    expect(words!.y).toBeGreaterThanOrEqual(BAND_TOP);
    expect(words!.y + words!.height).toBeLessThanOrEqual(FRAME.height);
    expect(words!.x).toBeGreaterThan(0);
    const size = await page.locator(".stream-words").evaluate((element) => getComputedStyle(element).fontSize);

    // Keys in the main window step the hymn: the chorus, at the same size as the verse.
    await session.x11.focus(main);
    await session.x11.keys("Right");
    await waitFor("the chorus on the stream", async () => ((await streamWords(page)).join("\n") === slides[1]!.lines.join("\n") ? true : undefined), { timeoutMs: 30_000 });
    expect(await page.locator(".stream-words").evaluate((element) => getComputedStyle(element).fontSize)).toBe(size);
    const chorus = join(SHOTS, "stream-window-chorus.png");
    await page.screenshot({ path: chorus, omitBackground: true });
    expect((await opaqueBox(chorus))!.y).toBeGreaterThanOrEqual(BAND_TOP);

    // Black: a wholly transparent frame.
    await session.x11.keys("b");
    await waitFor("the stream empty for black", async () => ((await page.locator(".stream-words").count()) === 0 ? true : undefined));
    const black = join(SHOTS, "stream-window-black.png");
    await page.screenshot({ path: black, omitBackground: true });
    expect(await opaqueBox(black)).toBeNull();
    await session.x11.keys("b");
    await waitFor("the chorus back", async () => ((await streamWords(page)).length > 0 ? true : undefined));

    // Over a camera's picture, as the stream shows it: for a person to look at.
    const camera = join(SHOTS, "stream-camera.png");
    await cameraPicture(camera, FRAME.width, FRAME.height);
    await composite(first, camera, join(SHOTS, "stream-window-verse-over-camera.png"));
    await composite(chorus, camera, join(SHOTS, "stream-window-chorus-over-camera.png"));

    // The hymn ends: the idle screen is an empty frame too.
    await session.x11.keys("Escape");
    await waitFor("the stream empty for the idle screen", async () => ((await page.locator(".stream-words").count()) === 0 ? true : undefined));
    const idle = join(SHOTS, "stream-window-idle.png");
    await page.screenshot({ path: idle, omitBackground: true });
    expect(await opaqueBox(idle)).toBeNull();

    // The look chosen in Settings reaches the stream page at once, without a reload.
    await press(driver, "aside .aside-bottom button", "Settings");
    await press(driver, ".stream-places button", "Em cima");
    await waitFor("the stream's band at the top", async () => ((await page.locator(".stream.top").count()) === 1 ? true : undefined));
    await press(driver, '.stream-row [role="switch"][aria-label="Marca num canto sem ligação ao portátil"]');
    await waitFor("the mark asked for", async () =>
      (await driver.executeScript<string | null>(() => document.querySelector('.stream-row [aria-label="Marca num canto sem ligação ao portátil"]')?.getAttribute("aria-checked") ?? null)) === "true" ? true : undefined,
    );
    await driver.executeScript(() => document.querySelector(".stream-row")?.scrollIntoView({ block: "center" }));
    await waitFor("the switch at rest", async () => ((await driver.executeScript<number>(() => document.getAnimations().length)) === 0 ? true : undefined));
    writeFileSync(join(SHOTS, "stream-settings-look.png"), Buffer.from(await driver.takeScreenshot(), "base64"));

    // Revoked in the row, the stream's link is cut at once and for good: its socket closed, its
    // frame empty but for the mark the operator asked for, its page leading back to the pairing.
    const open = sockets.filter((socket) => !socket.isClosed());
    expect(open).toHaveLength(1);
    const closed = new Promise<number>((resolve) => open[0]!.on("close", () => resolve(Date.now())));
    const revokedAt = Date.now();
    await press(driver, '[aria-label="Dispositivos emparelhados"] button', "Revogar");
    expect((await closed) - revokedAt).toBeLessThan(2_000);
    await page.locator(".stream-mark").waitFor({ timeout: 2_000 });
    const revoked = join(SHOTS, "stream-window-revoked.png");
    await page.screenshot({ path: revoked, omitBackground: true });
    const mark = await opaqueBox(revoked);
    expect(mark!.x).toBeGreaterThan(FRAME.width - 40);
    expect(Math.max(mark!.width, mark!.height)).toBeLessThanOrEqual(20);
    const again = await phone(port, "GET", "/stream", { cookie: `orvanel=${cookie!.value}` });
    expect([again.status, again.body]).toEqual([303, ""]);
  }, 300_000);
});
