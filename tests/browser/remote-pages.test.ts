// The phone's and the tablet's pages against a stand-in laptop speaking the remote's protocol:
// pairing by the QR's secret and by the code, the Comando phone's presses, a link that drops and
// comes back, a revoked device, and the musicians' stage; at phone and tablet sizes.
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { CHROMIUM } from "./browser";
import { serveRemote, type RemoteServer } from "./remote-server";

const SECRET = "0123456789abcdef0123456789abcdef";
const PHONE = { width: 390, height: 844 };
const TABLET = { width: 1024, height: 768 };
const SHOTS = process.env.REMOTE_SCREENSHOTS;

let browser: Browser;
let laptop: RemoteServer;
const contexts: BrowserContext[] = [];

beforeAll(async () => {
  browser = await chromium.launch({ executablePath: CHROMIUM, args: ["--no-sandbox"] });
});
afterAll(async () => {
  await browser.close();
});
beforeEach(async () => {
  laptop = await serveRemote();
});
afterEach(async () => {
  await Promise.all(contexts.splice(0).map((context) => context.close()));
  await laptop.close();
});

/** A new phone (or tablet) on the laptop's network, collecting what the page's policy refused. */
async function device(viewport = PHONE): Promise<{ page: Page; refused: string[] }> {
  const context = await browser.newContext({ viewport, hasTouch: true });
  contexts.push(context);
  await context.route(
    (url) => !url.href.startsWith(laptop.origin) && !url.href.startsWith(laptop.origin.replace("http", "ws")),
    (route) => route.abort("internetdisconnected"),
  );
  const page = await context.newPage();
  const refused: string[] = [];
  // A refused answer of the laptop (403 for a wrong code) is logged too: only the policy's refusals count.
  page.on("console", (message) => {
    if (message.type() === "error" && /Content Security Policy|Refused to/.test(message.text())) refused.push(message.text());
  });
  page.on("pageerror", (error) => refused.push(error.message));
  return { page, refused };
}

const STATE = {
  type: "state",
  live: {
    hymnId: 12,
    number: "12",
    title: "Grande é o <b>Senhor</b>",
    label: "Verso 1",
    lines: ["Grande é o Senhor", "e mui digno de louvor"],
    black: false,
    next: { number: "12", title: "Grande é o <b>Senhor</b>", label: "Coro", lines: ["Aleluia, aleluia"] },
  },
  order: [
    { id: 12, number: "12", title: "Grande é o <b>Senhor</b>" },
    { id: 4503599627370497, number: "S3", title: "Vem, Espírito" },
  ],
};

/** A Comando phone already paired, on the remote page with the link open and a slide live. */
async function remote(viewport = PHONE): Promise<{ page: Page; refused: string[] }> {
  const phone = await device(viewport);
  await phone.page.goto(`${laptop.origin}/remote`);
  await expect.poll(() => laptop.links()).toBe(1);
  laptop.broadcast(STATE);
  await phone.page.getByRole("button", { name: "Seguinte" }).waitFor();
  await expect.poll(() => phone.page.getByRole("button", { name: "Seguinte" }).isEnabled()).toBe(true);
  return phone;
}

describe("the pair page", () => {
  it("takes the QR's secret from the fragment, clears it from the address bar at once, and sends a Palco tablet to the stage", async () => {
    laptop.pairing = { secret: SECRET, code: "048213", role: "palco" };
    const { page, refused } = await device(TABLET);
    await page.goto(`${laptop.origin}/pair#${SECRET}`);
    await page.getByRole("button", { name: "Emparelhar" }).waitFor();
    expect(await page.evaluate(() => location.href)).toBe(`${laptop.origin}/pair`);
    // No code to type: the secret came with the link.
    expect(await page.getByLabel(/Código de 6 algarismos/).count()).toBe(0);
    expect(await page.getByLabel("Nome deste dispositivo").inputValue()).toBe("Tablet");
    await page.getByLabel("Nome deste dispositivo").fill("Tablet do piano");
    await page.getByRole("button", { name: "Emparelhar" }).click();
    await page.waitForURL(`${laptop.origin}/stage`);
    expect(laptop.posts[0]).toEqual({ path: "/pair", origin: laptop.origin, body: { secret: SECRET, name: "Tablet do piano" } });
    expect(refused).toEqual([]);
  });

  it("asks for the code without a secret, says when it is wrong, then waits for the operator with the check code", async () => {
    laptop.pairing = { secret: SECRET, code: "048213", role: "comando" };
    const { page, refused } = await device();
    await page.goto(`${laptop.origin}/pair`);
    const code = page.getByLabel(/Código de 6 algarismos/);
    expect(await page.getByLabel("Nome deste dispositivo").inputValue()).toBe("Telemóvel");

    await code.fill("12345");
    await page.getByRole("button", { name: "Emparelhar" }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toBe("O código tem seis algarismos.");
    expect(laptop.posts).toEqual([]);
    await code.fill("111111");
    await page.getByRole("button", { name: "Emparelhar" }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toContain("Código errado");

    await code.fill("048 213");
    await page.getByRole("button", { name: "Emparelhar" }).click();
    await expect.poll(() => page.getByLabel("Código de confirmação").textContent()).toBe("4821");
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/pair-waiting-phone.png` });
    // The phone asks again after each long poll, until the operator accepts.
    await expect.poll(() => laptop.posts.filter((post) => post.path === "/pair/wait").length).toBeGreaterThan(1);
    laptop.accept();
    await page.waitForURL(`${laptop.origin}/remote`);
    expect(laptop.posts.filter((post) => post.path === "/pair")).toEqual([
      { path: "/pair", origin: laptop.origin, body: { code: "111111", name: "Telemóvel" } },
      { path: "/pair", origin: laptop.origin, body: { code: "048213", name: "Telemóvel" } },
    ]);
    expect(laptop.posts.at(-1)).toMatchObject({ path: "/pair/wait", origin: laptop.origin, body: { claim: "c".repeat(32) } });
    expect(refused).toEqual([]);
  });

  it("says so when the pairing has ended or the laptop cannot be reached", async () => {
    const { page } = await device();
    await page.goto(`${laptop.origin}/pair#${SECRET}`);
    await page.getByRole("button", { name: "Emparelhar" }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toContain("já terminou");
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/pair-ended-phone.png` });
    await laptop.close();
    await page.getByRole("button", { name: "Emparelhar" }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toContain("Sem ligação ao portátil");
    laptop = await serveRemote();
  });
});

describe("the remote page", () => {
  it("shows the live hymn and slide as text, and sends each press as the presentation's action", async () => {
    const { page, refused } = await remote();
    expect(await page.locator(".remote-hymn").textContent()).toBe("12Grande é o <b>Senhor</b>");
    expect(await page.locator(".remote-hymn b").count()).toBe(0);
    expect(await page.locator(".remote-live .slide-lines p").allTextContents()).toEqual(["Grande é o Senhor", "e mui digno de louvor"]);
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/remote-phone.png`, fullPage: true });

    for (const name of ["Seguinte", "Anterior", "Coro", "Ecrã preto", "Terminar"]) await page.getByRole("button", { name, exact: true }).click();
    await page.getByRole("button", { name: /Vem, Espírito/ }).click();
    await page.getByLabel("Número ou código do hino").fill(" s12 ");
    await page.getByLabel("Número ou código do hino").press("Enter");
    await expect.poll(() => laptop.frames.length).toBe(7);
    expect(laptop.frames).toEqual([
      { type: "action", action: "next" },
      { type: "action", action: "previous" },
      { type: "action", action: "chorus" },
      { type: "action", action: "black" },
      { type: "action", action: "end" },
      { type: "action", action: "pick", hymnId: 4503599627370497 },
      { type: "action", action: "pick", code: "s12" },
    ]);

    // Black on the screen shows on the button; nothing live offers "Projectar".
    laptop.broadcast({ ...STATE, live: { ...STATE.live, black: true } });
    await expect.poll(() => page.getByRole("button", { name: "Ecrã preto" }).getAttribute("aria-pressed")).toBe("true");
    laptop.broadcast({ type: "state", live: null, order: STATE.order });
    await page.getByRole("button", { name: "Projectar", exact: true }).click();
    await expect.poll(() => laptop.frames.at(-1)).toEqual({ type: "action", action: "present" });
    expect(refused).toEqual([]);
  });

  it("while the link is down says so and takes no press, then reconnects by itself and sends nothing that was pressed meanwhile", async () => {
    const { page } = await remote();
    laptop.refuseLinks = true;
    laptop.drop();
    await expect.poll(() => page.getByRole("status").textContent()).toContain("Sem ligação ao portátil");
    expect(await page.getByRole("button", { name: "Seguinte" }).isDisabled()).toBe(true);
    expect(await page.getByRole("button", { name: "Coro" }).isDisabled()).toBe(true);
    await page.getByRole("button", { name: "Seguinte" }).click({ force: true });
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/remote-down-phone.png` });

    laptop.refuseLinks = false;
    await expect.poll(() => laptop.links(), { timeout: 20_000 }).toBe(1);
    laptop.broadcast(STATE);
    await expect.poll(() => page.getByRole("button", { name: "Seguinte" }).isEnabled()).toBe(true);
    expect(await page.getByRole("status").count()).toBe(0);
    expect(laptop.frames).toEqual([]);
    await page.getByRole("button", { name: "Seguinte" }).click();
    await expect.poll(() => laptop.frames).toEqual([{ type: "action", action: "next" }]);
  });

  it("knows within the silence that a link went quiet without closing, takes no press, and comes back by itself", async () => {
    const { page } = await remote();
    // The page beats, as the laptop does.
    await expect.poll(() => laptop.beats(), { timeout: 10_000 }).toBeGreaterThan(0);
    laptop.quiet();
    await expect.poll(() => page.getByRole("status").textContent(), { timeout: 15_000 }).toContain("Sem ligação ao portátil");
    expect(await page.getByRole("button", { name: "Seguinte" }).isDisabled()).toBe(true);
    expect(await page.getByRole("button", { name: "Terminar" }).isDisabled()).toBe(true);
    await page.getByRole("button", { name: "Seguinte" }).click({ force: true });
    await page.getByRole("button", { name: "Coro" }).click({ force: true });

    laptop.resume();
    await expect.poll(() => laptop.links(), { timeout: 30_000 }).toBe(1);
    laptop.broadcast(STATE);
    await expect.poll(() => page.getByRole("button", { name: "Seguinte" }).isEnabled()).toBe(true);
    expect(await page.getByRole("status").count()).toBe(0);
    // Nothing pressed while the link was silent arrived, then or later.
    expect(laptop.frames).toEqual([]);
    await page.getByRole("button", { name: "Seguinte" }).click();
    await expect.poll(() => laptop.frames).toEqual([{ type: "action", action: "next" }]);
  });

  it("says why the laptop did not take a press, until the next one", async () => {
    const { page, refused } = await remote();
    await page.getByLabel("Número ou código do hino").fill("999");
    await page.getByLabel("Número ou código do hino").press("Enter");
    await expect.poll(() => laptop.frames).toEqual([{ type: "action", action: "pick", code: "999" }]);
    for (const [reason, code, text] of [
      ["no-hymn", "999", "Não há hino 999"],
      ["unsaved", undefined, "O portátil tem uma edição por guardar"],
      ["nothing-open", undefined, "Não há hino aberto no portátil"],
    ] as const) {
      laptop.broadcast({ type: "refused", reason, ...(code ? { code } : {}) });
      await expect.poll(() => page.getByRole("alert").textContent()).toBe(text);
    }
    // A reason the page has no words for is no message at all.
    laptop.broadcast({ type: "refused", reason: "busy" });
    await page.getByRole("button", { name: "Seguinte" }).click();
    await expect.poll(() => page.getByRole("alert").count()).toBe(0);
    expect(refused).toEqual([]);
  });

  it("says a revoked phone is no longer paired", async () => {
    const { page } = await remote();
    laptop.revoke();
    await expect.poll(() => page.getByRole("alert").textContent()).toContain("já não está emparelhado");
    expect(await page.getByRole("link", { name: "Emparelhar de novo" }).getAttribute("href")).toBe("/pair");
    expect(await page.getByRole("button", { name: "Seguinte" }).isDisabled()).toBe(true);
  });

  it("lays out for a tablet too", async () => {
    const { page } = await remote(TABLET);
    const steps = await page.getByRole("button", { name: "Seguinte" }).boundingBox();
    expect(steps!.height).toBeGreaterThanOrEqual(100);
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/remote-tablet.png` });
  });
});

describe("the stage page", () => {
  for (const [size, viewport] of [["tablet", TABLET], ["phone", PHONE]] as const) {
    it(`shows the live slide large and the next one smaller, the hymn and the time, on a dark ground (${size})`, async () => {
      const { page, refused } = await device(viewport);
      await page.goto(`${laptop.origin}/stage`);
      await expect.poll(() => laptop.links()).toBe(1);
      laptop.broadcast(STATE);
      await expect.poll(() => page.locator(".stage-live .lyrics p").allTextContents()).toEqual(["Grande é o Senhor", "e mui digno de louvor"]);
      expect(await page.locator(".stage-head h1").textContent()).toBe("Grande é o <b>Senhor</b>");
      expect(await page.locator(".stage-next .slide-lines").textContent()).toBe("Aleluia, aleluia");
      expect(await page.getByLabel("Hora").textContent()).toMatch(/^\d\d:\d\d$/);
      const [live, next, ground] = await page.evaluate(() => [
        parseFloat(getComputedStyle(document.querySelector(".stage-live .lyrics")!).fontSize),
        parseFloat(getComputedStyle(document.querySelector(".stage-next .slide-lines")!).fontSize),
        getComputedStyle(document.querySelector(".stage")!).backgroundColor,
      ]);
      expect(live).toBeGreaterThan(next * 1.2);
      expect(ground).toBe("rgb(3, 30, 35)");
      // Read-only: nothing on it to press.
      expect(await page.getByRole("button").count()).toBe(0);

      laptop.broadcast({ ...STATE, live: { ...STATE.live, label: "Coro", lines: ["Aleluia, aleluia"], next: null } });
      await expect.poll(() => page.locator(".stage-live .lyrics p").allTextContents()).toEqual(["Aleluia, aleluia"]);
      expect(await page.locator(".stage-next").textContent()).toBe("Fim do hino");
      laptop.broadcast(STATE);
      await expect.poll(() => page.locator(".stage-live .lyrics p").allTextContents()).toEqual(["Grande é o Senhor", "e mui digno de louvor"]);
      await page.waitForFunction(() => document.getAnimations().length === 0);
      if (SHOTS) await page.screenshot({ path: `${SHOTS}/stage-${size}.png` });
      expect(laptop.frames).toEqual([]);
      expect(refused).toEqual([]);
    });
  }

  it("fits a phone's width: each line whole where it can be, and a line too long for it broken at spaces only", async () => {
    const { page, refused } = await device(PHONE);
    await page.goto(`${laptop.origin}/stage`);
    await expect.poll(() => laptop.links()).toBe(1);
    // Lines as long as a hymn's usually are: at the tablet's size they would take two rows each.
    const lines = ["Grande é o Senhor e mui digno", "de louvor na cidade do nosso Deus"];
    laptop.broadcast({ ...STATE, live: { ...STATE.live, lines } });
    await expect.poll(() => page.locator(".stage-live .lyrics p").allTextContents()).toEqual(lines);
    await page.waitForFunction(() => document.getAnimations().length === 0);
    const measured = () =>
      page.evaluate(() => {
        const block = document.querySelector<HTMLElement>(".stage-live .lyrics")!;
        const lineHeight = parseFloat(getComputedStyle(block).lineHeight);
        return {
          size: parseFloat(getComputedStyle(block).fontSize),
          rows: [...block.querySelectorAll("p")].map((p) => Math.round(p.getBoundingClientRect().height / lineHeight)),
          right: Math.max(...[...block.querySelectorAll(".word")].map((word) => word.getBoundingClientRect().right)),
          brokenWords: [...block.querySelectorAll(".word")].filter((word) => word.getClientRects().length > 1).map((word) => word.textContent),
        };
      });
    await expect.poll(async () => (await measured()).rows).toEqual([1, 1]);
    const fitted = await measured();
    expect(fitted.right).toBeLessThanOrEqual(PHONE.width);
    expect(fitted.size).toBeGreaterThan(14);
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/stage-phone-fitted.png` });

    // Too long for the phone even at the smallest size: it wraps between words, never inside one.
    const long = ["Santo-santo, glorioso, poderosíssimo Senhor dos exércitos celestiais e da terra inteira, aleluia"];
    laptop.broadcast({ ...STATE, live: { ...STATE.live, label: "Coro", lines: long } });
    await expect.poll(() => page.locator(".stage-live .lyrics p").allTextContents()).toEqual(long);
    await page.waitForFunction(() => document.getAnimations().length === 0);
    const wrapped = await measured();
    expect(wrapped.size).toBe(14);
    expect(wrapped.rows[0]).toBeGreaterThan(1);
    expect(wrapped.brokenWords).toEqual([]);
    expect(wrapped.right).toBeLessThanOrEqual(PHONE.width);
    expect(refused).toEqual([]);
  });
});
