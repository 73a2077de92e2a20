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

/** A Bible of our own, for the phone's references: John 3:16 alone of John 3. */
const BIBLE = `<?xml version="1.0" encoding="UTF-8"?>
<osis xmlns="http://www.bibletechnologies.net/2003/OSIS/namespace">
<osisText osisIDWork="ALT" xml:lang="pt">
<header><work osisWork="ALT"><title>Almeida de teste</title></work></header>
<div type="book" osisID="John"><chapter osisID="John.3"><verse osisID="John.3.16">Porque Deus amou o mundo de tal maneira que deu o seu Filho unigénito.</verse></chapter></div>
<div type="book" osisID="Ps"><chapter osisID="Ps.23"><verse osisID="Ps.23.1">O Senhor é o meu pastor; nada me faltará.</verse><verse osisID="Ps.23.2">Deitar-me faz em verdes pastos.</verse></chapter></div>
</osisText>
</osis>
`;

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

  it("pairs a phone from the QR code, follows its presses and references, keeps it across restarts and cuts it off when revoked", async () => {
    mkdirSync(SHOTS, { recursive: true });
    const port = await freeLoopbackPort();
    const folder = mkdtempSync(join(tmpdir(), "orvanel-remote-"));
    onTestFinished(() => rmSync(folder, { recursive: true, force: true }));
    const profile = join(folder, "phone-profile");
    writeFileSync(join(folder, "alt.xml"), BIBLE);
    writeFileSync(join(folder, "chooser.txt"), `${join(folder, "alt.xml")}\n`);
    let app = await library({
      env: { ORVANEL_TEST_CHOOSER: join(folder, "chooser.txt") },
      prepare: (session) => {
        // Left on, on a port of this test's own: the program listens as soon as it starts.
        mkdirSync(join(session.dataHome, APP_ID), { recursive: true, mode: 0o700 });
        writeFileSync(join(session.dataHome, APP_ID, "remote.json"), JSON.stringify({ enabled: true, port }));
        return Promise.resolve();
      },
    });
    const { driver } = app;
    expect((await phone(port, "GET", "/remote")).status).toBe(303);

    // A Bible installed, and Psalm 23 put in the service order from its reading view.
    await press(driver, "aside.nav-sidebar nav button", "Bíblia");
    await waitFor("the Bible section", () => driver.executeScript<boolean>(() => document.querySelector(".bible-help") !== null).then((shown) => shown || undefined));
    await press(driver, ".bible-pane .own-new", "Importar Bíblia…");
    await waitFor("the Bible imported", () =>
      driver.executeScript<boolean>(() => document.querySelector(".bible-import b")?.textContent === "1 importada").then((done) => done || undefined),
    );
    await driver.executeScript(() => {
      const input = document.querySelector<HTMLInputElement>(".bible-pane input")!;
      input.value = "Sl 23";
      input.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await waitFor("Salmos 23 read", () => driver.executeScript<boolean>(() => document.querySelector(".passage-detail h1")?.textContent === "Salmos 23").then((done) => done || undefined));
    await press(driver, 'button[aria-label="Adicionar ao culto"]');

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

    // A reference the Bible cannot show comes back with the page's reason; a good one is presented.
    const field = page.getByPlaceholder("12, S12 ou Jo 3:16");
    const send = page.getByRole("button", { name: "Projectar o hino ou a passagem" });
    await field.fill("Jo 3:99");
    await send.click();
    await page.getByRole("alert").filter({ hasText: "João 3 tem 16 versículos" }).waitFor({ timeout: 10_000 });
    expect((await stage(driver))?.current).toBe("Go to chorus after verse 1");
    await field.fill("jo 3 16");
    await send.click();
    const passageShown = () => driver.executeScript<string>(() => (document.querySelector(".presentation .lyrics.passage") ? (document.querySelector(".presentation .lyrics")?.textContent ?? "") : ""));
    await waitFor("João 3:16 over the window", async () => ((await passageShown()).includes("Porque Deus amou") ? true : undefined));
    await page.locator("header").getByText("João 3:16").first().waitFor({ timeout: 5_000 });
    await page.getByLabel("Ao vivo").getByText("Porque Deus amou", { exact: false }).waitFor({ timeout: 5_000 });
    // The order's passage, listed on the phone by its version and reference, picked from there.
    const psalm = page.locator("ol.order button", { hasText: "Salmos 23" });
    await expect.poll(() => psalm.locator(".hymn-number").textContent()).toBe("ALT");
    await psalm.click();
    await waitFor("Salmos 23 over the window", async () => ((await passageShown()).includes("O Senhor é o meu pastor") ? true : undefined));
    const stagePage = await browser.newPage();
    await stagePage.setViewportSize({ width: 1024, height: 768 });
    await stagePage.goto(`http://${LAPTOP}:${port}/stage`);
    await stagePage.getByText("O Senhor é o meu pastor", { exact: false }).first().waitFor({ timeout: 5_000 });
    await stagePage.getByText("Salmos 23", { exact: false }).first().waitFor({ timeout: 5_000 });
    await expect.poll(() => stagePage.locator(".stage-next").textContent()).toBe("Fim da passagem");
    await stagePage.waitForFunction(() => document.getAnimations().every((animation) => animation.playState === "finished"));
    await stagePage.screenshot({ path: join(SHOTS, "stage-passage.png") });
    await page.screenshot({ path: join(SHOTS, "remote-passage.png") });
    await stagePage.close();
    // Back to the hymn, for what follows.
    await field.fill("1");
    await send.click();
    await waitFor("hymn 1 again", async () => ((await stage(driver))?.current === "Go to verse 1" ? true : undefined));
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
