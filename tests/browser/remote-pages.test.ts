// The phone's, the tablet's and the stream's pages against a stand-in laptop speaking the remote's
// protocol: pairing by the QR's secret and by the code, the Comando phone's presses, a link that
// drops and comes back, a revoked device, the musicians' stage at phone and tablet sizes, and the
// words of a live stream as a browser source (OBS Studio's) draws them over the camera, read from
// pictures taken with a transparent background.
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { CHROMIUM } from "./browser";
import { serveRemote, type RemoteServer } from "./remote-server";
import { cameraPicture, composite, opaqueBox, type PixelBox } from "./transparency";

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
      { type: "action", action: "pick", text: "s12" },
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
    await expect.poll(() => laptop.frames).toEqual([{ type: "action", action: "pick", text: "999" }]);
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

describe("the stream page", () => {
  // A browser source of 1280 × 720, a stream's frame; its words in a band of 30 % at the foot.
  const FRAME = { width: 1280, height: 720 };
  const FOOT: PixelBox = { x: 0, y: 504, width: 1280, height: 216 };
  const LOOK = { type: "look", place: "foot", band: 30, backdrop: false, mark: false };
  const FIT = { lines: ["Grande é o Senhor", "e mui digno de louvor", "na cidade do nosso Deus, no seu santo monte", "Aleluia, aleluia"], rows: 2 };
  const HYMN = { ...STATE, live: { ...STATE.live, fit: FIT } };
  const folder = mkdtempSync(join(tmpdir(), "orvanel-stream-"));

  /** A browser source already paired (it holds the cookie), on the stream page with its link open and told its look. */
  async function browserSource(look: object = LOOK, clock = false): Promise<{ page: Page; refused: string[] }> {
    const source = await device(FRAME);
    await source.page.context().addCookies([{ name: "orvanel", value: "stand-in", url: laptop.origin }]);
    if (clock) await source.page.clock.install();
    await source.page.goto(`${laptop.origin}/stream`);
    await expect.poll(() => laptop.links()).toBe(1);
    laptop.broadcast(look);
    return source;
  }

  /** The words the stream draws, once they are drawn in their own face and the slide has come in. */
  async function drawn(page: Page, lines: readonly string[]): Promise<void> {
    await expect.poll(() => page.locator(".stream-words p:not(.stream-reference)").allTextContents()).toEqual(lines);
    await page.evaluate(() => document.fonts.ready);
    await page.waitForFunction(() => document.getAnimations().length === 0);
  }

  /** A picture of the frame with nothing behind the page, as OBS Studio composites it; kept in REMOTE_SCREENSHOTS when set. */
  async function picture(page: Page, name: string): Promise<string> {
    const path = join(SHOTS ?? folder, `${name}.png`);
    await page.screenshot({ path, omitBackground: true });
    if (SHOTS) {
      const camera = join(SHOTS, "stream-camera.png");
      await cameraPicture(camera, FRAME.width, FRAME.height);
      await composite(path, camera, join(SHOTS, `${name}-over-camera.png`));
    }
    return path;
  }

  const wordsSize = (page: Page) => page.locator(".stream-words").evaluate((words) => parseFloat(getComputedStyle(words).fontSize));

  it("pairs by the link pasted into a browser source, with no one to tap it, and draws nothing when the link is spent", async () => {
    laptop.pairing = { secret: SECRET, code: "048213", role: "transmissao" };
    const { page, refused } = await device(FRAME);
    // Unpaired, the stream page sends the browser to its pairing, which keeps the link's secret.
    await page.goto(`${laptop.origin}/stream#${SECRET}`);
    await page.waitForURL(`${laptop.origin}/stream`);
    expect(laptop.posts).toEqual([{ path: "/pair", origin: laptop.origin, body: { secret: SECRET, name: "Fonte de navegador" } }]);
    await expect.poll(() => laptop.links()).toBe(1);
    expect(refused).toEqual([]);

    // The same link in another browser source: spent, it leaves an empty frame, and says nothing.
    const other = await device(FRAME);
    await other.page.goto(`${laptop.origin}/stream#${SECRET}`);
    await expect.poll(() => laptop.posts.length).toBe(2);
    await expect.poll(() => other.page.evaluate(() => location.href)).toBe(`${laptop.origin}/pair?stream`);
    expect(await other.page.evaluate(() => document.body.innerText)).toBe("");
    expect(await opaqueBox(await picture(other.page, "stream-link-spent"))).toBeNull();
    expect(other.refused).toEqual([]);
  });

  it("draws the live slide's words in the band at the foot and nothing else; black and the idle screen are an empty frame", async () => {
    const { page, refused } = await browserSource();
    laptop.broadcast(HYMN);
    await drawn(page, ["Grande é o Senhor", "e mui digno de louvor"]);
    const words = await opaqueBox(await picture(page, "stream-foot"));
    expect(words).not.toBeNull();
    // Inside the band, within the frame's width, centred; every other pixel wholly transparent.
    expect(words!.y).toBeGreaterThanOrEqual(FOOT.y);
    expect(words!.y + words!.height).toBeLessThanOrEqual(FRAME.height);
    expect(words!.width).toBeLessThanOrEqual(FRAME.width * 0.95);
    expect(Math.abs(words!.x - (FRAME.width - words!.x - words!.width))).toBeLessThanOrEqual(4);
    // Fitted to the band's height: two lines fill most of it.
    expect(words!.height).toBeGreaterThan(FOOT.height * 0.5);

    laptop.broadcast({ ...HYMN, live: { ...HYMN.live, black: true } });
    await expect.poll(() => page.locator(".stream-words").count()).toBe(0);
    expect(await opaqueBox(await picture(page, "stream-black"))).toBeNull();
    laptop.broadcast({ ...HYMN, live: null });
    laptop.broadcast(HYMN);
    await drawn(page, ["Grande é o Senhor", "e mui digno de louvor"]);
    laptop.broadcast({ ...HYMN, live: null });
    await expect.poll(() => page.locator(".stream-words").count()).toBe(0);
    expect(await opaqueBox(await picture(page, "stream-idle"))).toBeNull();

    // The operator moves the band to the top, half the frame, over a dark band: at once, no reload.
    laptop.broadcast({ ...LOOK, place: "top", band: 50, backdrop: true });
    laptop.broadcast(HYMN);
    await drawn(page, ["Grande é o Senhor", "e mui digno de louvor"]);
    expect(await opaqueBox(await picture(page, "stream-top-backdrop"))).toEqual({ x: 0, y: 0, width: 1280, height: 360 });
    expect(refused).toEqual([]);
  });

  it("gives every slide of a hymn one size, fitted to the band's height and the frame's width, and a passage its reference", async () => {
    const { page, refused } = await browserSource();
    laptop.broadcast(HYMN);
    await drawn(page, ["Grande é o Senhor", "e mui digno de louvor"]);
    const size = await wordsSize(page);
    for (const lines of [["Aleluia, aleluia"], ["na cidade do nosso Deus, no seu santo monte", "Aleluia, aleluia"]]) {
      laptop.broadcast({ ...HYMN, live: { ...HYMN.live, label: "Coro", lines } });
      await drawn(page, lines);
      expect(await wordsSize(page), lines.join(" / ")).toBe(size);
    }
    // The hymn's widest line fits the frame's width; its tallest slide, the band.
    const box = await page.locator(".stream-words").evaluate((words) => {
      const rect = words.getBoundingClientRect();
      return { width: Math.max(...[...words.querySelectorAll("p")].map((p) => p.scrollWidth)), height: rect.height };
    });
    expect(box.width).toBeLessThanOrEqual(FRAME.width * 0.9);
    expect(box.height).toBeLessThanOrEqual(FOOT.height);
    expect(box.width).toBeGreaterThan(FRAME.width * 0.8);
    await picture(page, "stream-long-line");

    // A passage, relayed without a hymn to fit by, with its reference small under its words.
    const passage = { number: "", title: "João 3", label: "16", lines: ["Porque Deus amou o mundo de tal maneira"], black: false, next: null, reference: "João 3:16" };
    laptop.broadcast({ type: "state", live: passage, order: [] });
    await drawn(page, passage.lines);
    const reference = page.locator(".stream-reference");
    expect(await reference.textContent()).toBe("João 3:16");
    const [line, under] = await page.evaluate(() =>
      [".stream-words p", ".stream-reference"].map((selector) => {
        const element = document.querySelector(selector)!;
        return { size: parseFloat(getComputedStyle(element).fontSize), bottom: element.getBoundingClientRect().bottom, top: element.getBoundingClientRect().top };
      }),
    );
    expect(under!.size).toBeCloseTo(line!.size / 2, 1);
    expect(under!.top).toBeGreaterThanOrEqual(line!.bottom);
    const frame = await opaqueBox(await picture(page, "stream-passage"));
    expect(frame!.y).toBeGreaterThanOrEqual(FOOT.y);
    expect(refused).toEqual([]);
  });

  it("keeps its link by itself and never speaks over the stream: a lost laptop is an empty frame, with a mark in a corner only when asked", async () => {
    const { page, refused } = await browserSource();
    laptop.broadcast(HYMN);
    await drawn(page, ["Grande é o Senhor", "e mui digno de louvor"]);
    laptop.drop();
    await expect.poll(() => page.locator(".stream-words").count()).toBe(0);
    expect(await page.evaluate(() => document.body.innerText)).toBe("");
    expect(await opaqueBox(await picture(page, "stream-down"))).toBeNull();
    // Back by itself, with the words live.
    await expect.poll(() => laptop.links(), { timeout: 10_000 }).toBe(1);
    laptop.broadcast({ ...LOOK, mark: true });
    laptop.broadcast(HYMN);
    await drawn(page, ["Grande é o Senhor", "e mui digno de louvor"]);

    // Asked for, the mark: a small dot in the top right corner, and nothing else.
    laptop.refuseLinks = true;
    laptop.drop();
    await page.locator(".stream-mark").waitFor();
    const mark = await opaqueBox(await picture(page, "stream-down-mark"));
    expect(mark!.x).toBeGreaterThan(FRAME.width - 40);
    expect(mark!.y).toBeLessThan(40);
    expect(Math.max(mark!.width, mark!.height)).toBeLessThanOrEqual(20);
    expect(await page.evaluate(() => document.body.innerText)).toBe("");
    laptop.refuseLinks = false;
    await expect.poll(() => laptop.links(), { timeout: 10_000 }).toBe(1);
    await expect.poll(() => page.locator(".stream-mark").count()).toBe(0);
    expect(refused).toEqual([]);
  });

  it("stops at once and for good when its link is revoked", async () => {
    const { page, refused } = await browserSource(LOOK, true);
    laptop.broadcast(HYMN);
    await expect.poll(() => page.locator(".stream-words p").allTextContents()).toEqual(["Grande é o Senhor", "e mui digno de louvor"]);
    laptop.revoke();
    await expect.poll(() => page.locator(".stream-words").count()).toBe(0);
    const asked = laptop.upgrades();
    // Past every wait of the link's: it never asks again.
    await page.clock.runFor(60_000);
    expect(laptop.upgrades()).toBe(asked);
    expect(await page.evaluate(() => document.body.innerText)).toBe("");
    expect(await opaqueBox(await picture(page, "stream-revoked"))).toBeNull();
    expect(refused).toEqual([]);
  });
});
