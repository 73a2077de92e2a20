// The remote through the real window and the real host: the operator pairs a phone from the
// Settings row, the phone (headless Chromium, at a phone's size) opens the link read from the QR
// code's picture (zbarimg, as a phone's camera would), steps and blacks the presentation, stays
// paired across a restart of the program and of the browser on the same profile, and is cut off
// when revoked. The laptop's address is a made-up private one that Chromium maps to loopback, so
// the phone is not a secure context (as a real phone is not) and the test needs no network.
// Pictures of the remote and stage pages go to ORVANEL_SHOTS (by default /tmp/orvanel-shots).
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { WebDriver } from "selenium-webdriver";
import { chromium, type BrowserContext } from "playwright-core";
import { describe, expect, it, onTestFinished } from "vitest";
import { closeApp, openHymn, press } from "../webdriver/library-page";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { CHROMIUM } from "../browser/browser";
import { APP_ID } from "./support/app";
import { freeLoopbackPort } from "./support/network";
import { phone } from "./support/phone";
import { waitFor } from "./support/wait";

/** What the presentation shows: the current slide's label, and whether it is blacked out. */
async function stage(driver: WebDriver): Promise<{ current: string | null; black: boolean } | null> {
  return driver.executeScript(() =>
    document.querySelector(".presentation")
      ? {
          current: document.querySelector(".slide-indicators .current")?.getAttribute("aria-label") ?? null,
          black: !!document.querySelector(".presentation-black"),
        }
      : null,
  );
}

/** The pairing link, read from a picture of the window as a phone's camera reads the QR code. */
async function linkFromQr(driver: WebDriver, folder: string): Promise<string> {
  return waitFor("the QR code's link", async () => {
    await driver.executeScript(() => document.querySelector('[aria-label="Código QR do emparelhamento"]')?.scrollIntoView({ block: "center" }));
    const picture = join(folder, "pairing.png");
    writeFileSync(picture, Buffer.from(await driver.takeScreenshot(), "base64"));
    try {
      return execFileSync("zbarimg", ["--raw", "-q", "-Sdisable", "-Sqrcode.enable", picture], { encoding: "utf8" }).trim() || undefined;
    } catch {
      return undefined;
    }
  });
}

const SHOTS = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";
const LAPTOP = "192.168.77.1";

/** The phone's browser on `profile`, which reaches the laptop's address on loopback. */
function phoneBrowser(profile: string, size = { width: 390, height: 844 }): Promise<BrowserContext> {
  return chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    viewport: size,
    args: ["--no-sandbox", `--host-rules=MAP ${LAPTOP} 127.0.0.1`],
  });
}

describe("the remote in the real window", () => {
  const library = useDrivenLibrary({ env: { ORVANEL_TEST_REMOTE_ADDRESS: LAPTOP } });

  it("pairs a phone from the QR code, follows its presses, keeps it across restarts and cuts it off when revoked", async () => {
    mkdirSync(SHOTS, { recursive: true });
    const port = await freeLoopbackPort();
    const folder = mkdtempSync(join(tmpdir(), "orvanel-remote-"));
    onTestFinished(() => rmSync(folder, { recursive: true, force: true }));
    const profile = join(folder, "phone-profile");
    let app = await library({
      prepare: (session) => {
        // Left on, on a port of this test's own: the program listens as soon as it starts.
        mkdirSync(join(session.dataHome, APP_ID), { recursive: true, mode: 0o700 });
        writeFileSync(join(session.dataHome, APP_ID, "remote.json"), JSON.stringify({ enabled: true, port }));
        return Promise.resolve();
      },
    });
    const { driver } = app;
    expect((await phone(port, "GET", "/remote")).status).toBe(303);

    await press(driver, "aside .aside-bottom button", "Settings");
    const address = await waitFor("the address to type", async () =>
      (await driver.executeScript<string | null>(() => document.querySelector('[aria-label="Endereço a escrever"]')?.textContent ?? null)) ?? undefined,
    );
    expect(address).toBe(`${LAPTOP}:${port}/pair`);
    await press(driver, "button.remote-add");
    await press(driver, ".remote-roles button", "Comando");
    const link = await linkFromQr(driver, folder);
    expect(link).toMatch(new RegExp(`^http://192\\.168\\.77\\.1:${port}/pair#[0-9a-f]{32}$`));

    // The phone opens the link, names itself, and waits for the operator, who sees the same check code.
    let browser = await phoneBrowser(profile);
    let page = await browser.newPage();
    await page.goto(link);
    // The secret leaves the address bar at once.
    await page.waitForURL(`http://${LAPTOP}:${port}/pair`);
    await page.getByLabel("Nome deste dispositivo").fill("Telemóvel do Pedro");
    await page.getByRole("button", { name: "Emparelhar" }).click();
    const check = (await page.getByLabel("Código de confirmação").textContent())!.trim();
    expect(check).toMatch(/^[0-9]{4}$/);
    await waitFor("the check code in the row", async () =>
      (await driver.executeScript<string>(() => document.querySelector(".remote-pairing")?.textContent ?? "")).includes(check) ? true : undefined,
    );
    await press(driver, "button.remote-accept");
    await page.waitForURL(`http://${LAPTOP}:${port}/remote`);
    const [cookie] = await browser.cookies();
    expect(cookie).toMatchObject({ name: "orvanel", httpOnly: true, sameSite: "Strict", path: "/" });
    // The secret worked once.
    expect((await phone(port, "POST", "/pair", { body: JSON.stringify({ secret: link.split("#")[1], name: "Outro" }) })).status).toBe(410);

    // Presenting, the window follows the phone's presses.
    await press(driver, "aside.nav-sidebar nav button", "Hinos");
    await openHymn(driver, "1");
    await press(driver, "button.present");
    await waitFor("the first verse", async () => ((await stage(driver))?.current === "Go to verse 1" ? true : undefined));
    await page.getByRole("button", { name: "Seguinte" }).click();
    await waitFor("the chorus after verse 1", async () => ((await stage(driver))?.current === "Go to chorus after verse 1" ? true : undefined));
    await page.screenshot({ path: join(SHOTS, "remote-phone.png") });
    await page.getByRole("button", { name: "Ecrã preto" }).click();
    await waitFor("the screen black", async () => ((await stage(driver))?.black ? true : undefined));
    await expect.poll(() => page.getByRole("button", { name: "Ecrã preto" }).getAttribute("aria-pressed")).toBe("true");
    await page.getByRole("button", { name: "Ecrã preto" }).click();
    await waitFor("the screen back", async () => ((await stage(driver))?.black === false ? true : undefined));
    // The stage page, at a tablet's size, on the same pairing.
    const tablet = await browser.newPage();
    await tablet.setViewportSize({ width: 1024, height: 768 });
    await tablet.goto(`http://${LAPTOP}:${port}/stage`);
    await tablet.waitForLoadState("networkidle");
    await tablet.screenshot({ path: join(SHOTS, "stage-tablet.png") });

    // The program and the browser start again on the same folders: the phone is still paired.
    await browser.close();
    await closeApp(app);
    app = await library();
    browser = await phoneBrowser(profile);
    page = await browser.newPage();
    await page.goto(`http://${LAPTOP}:${port}/remote`);
    await page.waitForLoadState("networkidle");
    expect(page.url()).toBe(`http://${LAPTOP}:${port}/remote`);
    await expect.poll(() => page.locator(".notice").count()).toBe(0);
    // Nothing is presented, yet the phone gets the service order to pick the first hymn from.
    await press(app.driver, "aside.nav-sidebar nav button", "Hinos");
    await openHymn(app.driver, "3");
    await press(app.driver, 'button[aria-label="Adicionar ao culto"]');
    await page.locator("ol.order .hymn-number", { hasText: /^3$/ }).waitFor({ timeout: 5_000 });

    // Revoking in the row cuts it off at once, and the page says so.
    await press(app.driver, "aside .aside-bottom button", "Settings");
    await press(app.driver, '[aria-label="Dispositivos emparelhados"] button', "");
    await page.getByText("Este dispositivo já não está emparelhado.").waitFor({ timeout: 2_000 });
    expect((await phone(port, "GET", "/remote", { cookie: `orvanel=${cookie!.value}` })).status).toBe(303);
    await browser.close();
  });
});
