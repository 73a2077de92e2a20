import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useApp } from "./browser";
import { fakeHost, hostEvent, installFakeHost, lastLive, plug, PROJECTOR, sent, unplug } from "./fake-host";
import { buildSlides } from "../../ui/presentation/slides";
import { currentIndex, lyricSize, shippedHymn } from "./presentation-page";

const app = useApp();

const operator = (page: Page) => page.locator(".operator");
/** The index of the card marked live; −1 when none is. */
const liveCard = (page: Page) =>
  page.locator(".operator-card").evaluateAll((cards) => cards.findIndex((card) => card.getAttribute("aria-current") === "true"));
const blackToggle = (page: Page) => page.getByRole("button", { name: "Ecrã preto" });
const previewLines = (page: Page) => page.locator(".operator-preview .lyrics p").allTextContents();
/** The next-slide panel, one text per line: the next hymn's name (when → steps into it), the slide's label, its lines. */
const nextPanel = (page: Page) => page.locator(".operator-next").evaluate((panel) => [...panel.children].map((child) => child.textContent));
const projectorSelect = (page: Page) => page.getByRole("combobox", { name: "Ecrã de projecção" });
/** The lyric size the operator view says is in use on the projector. */
const sizeInUse = async (page: Page) => Number(await page.getByLabel("Tamanho da letra").textContent());
/** The fitted size, once the hymn has been measured and sent to the audience. */
async function fittedSize(page: Page): Promise<number> {
  await expect.poll(() => lastLive(page).then((live) => live?.hymnId ?? null)).not.toBeNull();
  const size = (await lastLive(page))!.size;
  expect(await sizeInUse(page)).toBe(size);
  return size;
}

/** Opens hymn `id` from its row of the library list. */
async function openRow(page: Page, id: number): Promise<void> {
  const number = String(shippedHymn(id).number);
  await page
    .locator(".hymn-sidebar-item")
    .filter({ has: page.locator(":scope > span", { hasText: new RegExp(`^${number}$`) }) })
    .click();
}

/**
 * Opens the app with the fake host (laptop and projector) and projects the selected hymn. The
 * operator view comes only with the host's answer to `open-audience` (or with an audience already
 * open), so what the page sent to open it is there once this returns.
 */
async function operate(page?: Page): Promise<Page> {
  page ??= await app().open({ initScript: installFakeHost });
  await page.locator("button.present").click();
  await operator(page).waitFor();
  return page;
}

describe("the operator view", () => {
  it("opens the audience on the projector and shows hymn 1 there, with the library's hymn in the head", async () => {
    const page = await operate();
    expect(await sent(page, "open-audience")).toEqual([{ type: "open-audience", monitor: "DUMMY1" }]);
    const size = await fittedSize(page);
    expect(await lastLive(page)).toEqual({ hymnId: 1, index: 0, size, black: false });
    // Hymn 1 measured against a 1920 × 1080 projector is drawn far above the window's 38 px.
    expect(size).toBeGreaterThan(60);
    // Nothing was sent before the hymn was measured: no slide at one size, then at another.
    expect((await sent(page, "live")).filter((message) => (message.state as { hymnId: number | null }).hymnId !== null)).toHaveLength(1);
    expect(await page.locator(".operator-header p").textContent()).toBe("Hino 1");
    expect(await page.locator(".operator-header h1").textContent()).toBe("Louvor da Criação");
    // Not the single-window presentation, and the library is hidden under the view.
    expect(await page.locator(".presentation").count()).toBe(0);
    expect(await page.locator(".hymn-sidebar").isVisible()).toBe(false);
  });

  it("shows every slide as a card, labelled and with its first lines, and the next slide", async () => {
    const page = await operate();
    const hymn = shippedHymn(1);
    const cards = await page.locator(".operator-card").evaluateAll((cards) =>
      cards.map((card) => [...card.children].map((child) => child.textContent)),
    );
    expect(cards).toEqual([
      ["Verso 1", ...hymn.verses[0]!.slice(0, 2)],
      ["Coro", ...hymn.chorus.slice(0, 2)],
      ["Verso 2", ...hymn.verses[1]!.slice(0, 2)],
      ["Coro", ...hymn.chorus.slice(0, 2)],
      ["Verso 3", ...hymn.verses[2]!.slice(0, 2)],
    ]);
    expect(await page.locator(".operator-next span").allTextContents()).toEqual(hymn.chorus);
    await expect.poll(() => previewLines(page)).toEqual(hymn.verses[0]);
  });

  it("steps, jumps and blacks out from the keyboard, telling the audience each time", async () => {
    const page = await operate();
    const size = await fittedSize(page);
    // [key, live index after it, black after it]
    const steps: [string, number, boolean][] = [
      ["ArrowRight", 1, false],
      ["PageDown", 2, false],
      ["Space", 3, false],
      ["ArrowLeft", 2, false],
      ["PageUp", 1, false],
      ["End", 4, false],
      ["ArrowRight", 4, false],
      ["b", 4, true],
      // The live slide moves on under black; the audience stays black.
      ["Home", 0, true],
      ["PageUp", 0, true],
      ["B", 0, false],
      [".", 0, true],
      ["Shift+Period", 0, true],
      [".", 0, false],
      ["Enter", 0, false],
      ["a", 0, false],
    ];
    for (const [key, index, black] of steps) {
      await page.keyboard.press(key);
      await expect.poll(() => liveCard(page), { message: `live card after ${key}` }).toBe(index);
      // The live state goes out in a layout effect of the render that marks the card (useProjection).
      expect(await lastLive(page), key).toEqual({ hymnId: 1, index, size, black });
      expect(await blackToggle(page).getAttribute("aria-pressed"), key).toBe(String(black));
    }
  });

  it("makes a clicked card live, steps the size from the fitted one, and toggles black by its button", async () => {
    const page = await operate();
    const fitted = await fittedSize(page);
    await page.locator(".operator-card").nth(3).click();
    await expect.poll(() => lastLive(page)).toMatchObject({ index: 3 });
    expect(await page.locator(".operator-card").nth(3).getAttribute("class")).toContain("live");
    expect(await page.locator(".operator-next b").textContent()).toBe("Verso 3");

    const larger = page.getByRole("button", { name: "Letra maior" });
    await larger.click();
    await larger.click();
    await expect.poll(() => lastLive(page)).toMatchObject({ size: fitted + 8 });
    await page.getByRole("button", { name: "Letra mais pequena" }).click();
    await expect.poll(() => lastLive(page)).toMatchObject({ size: fitted + 4 });
    expect(await sizeInUse(page)).toBe(fitted + 4);
    // The preview draws the new size as its slide redraws, after the live state has gone out.
    await expect
      .poll(() => page.locator(".operator-preview .lyrics").evaluate((lyrics) => getComputedStyle(lyrics).fontSize))
      .toBe(`${fitted + 4}px`);

    // A keyboard step after a click on a card still steps (the card's own Space is not a click).
    await page.keyboard.press("Space");
    await expect.poll(() => lastLive(page)).toMatchObject({ index: 4 });

    await blackToggle(page).click();
    await expect.poll(() => lastLive(page)).toMatchObject({ index: 4, black: true });
    expect(await page.locator(".operator-preview .audience-stage").getAttribute("class")).toBe("audience-stage black");
    expect(await page.locator(".operator-preview .lyrics").count()).toBe(0);
    await blackToggle(page).click();
    await expect.poll(() => lastLive(page)).toMatchObject({ black: false });
    await expect.poll(() => previewLines(page)).toEqual(shippedHymn(1).verses[2]);
  });

  it("previews the audience at the projector's size, scaled into its frame", async () => {
    const page = await operate();
    const stage = await page.locator(".operator-preview-stage").evaluate((element) => {
      const { width, height } = element.getBoundingClientRect();
      return { width, height, layoutWidth: (element as HTMLElement).offsetWidth, layoutHeight: (element as HTMLElement).offsetHeight };
    });
    // Drawn at 1920 × 1080 CSS pixels, shown at a quarter: 480 × 270.
    expect(stage).toEqual({ width: 480, height: 270, layoutWidth: 1920, layoutHeight: 1080 });
  });

  it("ends the hymn with Escape: the library as it was left, the audience idle, the projection still on", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await page.locator("nav button", { hasText: "Histórico" }).click();
    await page.locator("nav button", { hasText: /^Hinos/ }).click();
    await page.getByPlaceholder("Pesquise por título ou número...").fill("a");
    await page.locator(".hymn-sidebar-item").nth(20).click();
    const list = page.locator(".hymn-sidebar-list");
    await list.evaluate((element) => (element.scrollTop = 400));
    const before = {
      title: await page.locator(".hymn-detail-header h1").textContent(),
      scroll: await list.evaluate((element) => element.scrollTop),
    };
    expect(before.scroll).toBeGreaterThan(0);

    await operate(page);
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Escape");
    await expect.poll(() => operator(page).count()).toBe(0);

    expect(await page.getByPlaceholder("Pesquise por título ou número...").inputValue()).toBe("a");
    expect(await page.locator("nav button.active").textContent()).toContain("Hinos");
    expect(await page.locator(".hymn-detail-header h1").textContent()).toBe(before.title);
    expect(await list.evaluate((element) => element.scrollTop)).toBe(before.scroll);
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: null });
    expect(await fakeHost(page)).toMatchObject({ audience: "DUMMY1" });

    // Between hymns the library says so, and closes the audience window on request.
    await expect(page.getByRole("status").textContent()).resolves.toContain("Projecção ligada");
    await page.getByRole("button", { name: "Fechar projecção" }).click();
    await expect.poll(() => sent(page, "close-audience")).toHaveLength(1);
    expect(await page.getByRole("status").count()).toBe(0);
  });

  it("after the page is loaded again mid-hymn, shows the projection on in the library and sends the audience idle", async () => {
    const page = await operate();
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => lastLive(page)).toMatchObject({ index: 1 });
    // The host outlives the page, as when the web process dies and the page is loaded again.
    await page.evaluate(() => sessionStorage.setItem("fake-host", JSON.stringify((window as unknown as { __host: unknown }).__host)));
    await page.reload();

    await page.locator(".hymn-sidebar-item").first().waitFor();
    await expect(page.getByRole("status").textContent()).resolves.toContain("Projecção ligada");
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: null });
    expect(await operator(page).count()).toBe(0);
    expect(await sent(page, "open-audience")).toEqual([]);
  });

  it("projects the next hymn into the open audience window without opening it again", async () => {
    const page = await operate();
    await page.keyboard.press("End");
    await page.keyboard.press("Escape");
    await page.locator(".hymn-sidebar-item").nth(2).click();
    await operate(page);
    const id = shippedHymn(Number(await page.locator(".operator-header p").textContent().then((text) => text!.replace("Hino ", "")))).id;
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: id, index: 0, black: false });
    expect(await sent(page, "open-audience")).toHaveLength(1);
  });

  it("keeps the single-window presentation where there is no second monitor", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await unplug(page, "DUMMY1");
    await page.locator("button.present").click();
    await page.locator(".presentation").waitFor();
    expect(await sent(page, "open-audience")).toEqual([]);
    expect(await sent(page, "live")).toEqual([]);
  });
});

describe("the operator's chorus and verse keys", () => {
  const cardLabels = (page: Page) => page.locator(".operator-card b").allTextContents();

  it("C makes the chorus after the verse live, and on the last verse adds a card for it; 1 to 9 make that verse live", async () => {
    const page = await operate();
    const hymn = shippedHymn(1);
    // [key, live index after it, number of cards]
    const steps: [string, number, number][] = [
      ["3", 4, 5],
      ["c", 5, 6],
      ["ArrowRight", 5, 6],
      ["Home", 0, 6],
      ["C", 1, 6],
      ["2", 2, 6],
      ["c", 3, 6],
      ["End", 5, 6],
      ["1", 0, 6],
      ["4", 0, 6],
    ];
    for (const [key, index, cards] of steps) {
      await page.keyboard.press(key);
      await expect.poll(() => liveCard(page), { message: `live card after ${key}` }).toBe(index);
      expect(await lastLive(page), key).toMatchObject({ hymnId: 1, index, black: false });
      expect(await page.locator(".operator-card").count(), key).toBe(cards);
    }
    expect(await cardLabels(page)).toEqual(["Verso 1", "Coro", "Verso 2", "Coro", "Verso 3", "Coro"]);

    // The added card is the last: the preview shows the chorus, and nothing follows it.
    await page.locator(".operator-card").nth(5).click();
    await expect.poll(() => previewLines(page)).toEqual(hymn.chorus);
    expect(await nextPanel(page)).toEqual(["Fim do hino"]);
  });

  it("ignores C in a hymn without a chorus", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await page.getByPlaceholder("Pesquise por título ou número...").fill("131");
    await page.locator(".hymn-sidebar-item").first().click();
    await operate(page);
    await page.keyboard.press("9");
    await expect.poll(() => liveCard(page)).toBe(8);
    await page.keyboard.press("c");
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => liveCard(page)).toBe(9);
    expect(await lastLive(page)).toMatchObject({ hymnId: 131, index: 9 });
    expect(await page.locator(".operator-card").count()).toBe(11);
  });

  it("hands the added chorus over to the window presentation when the projector is unplugged, and back", async () => {
    const page = await operate();
    await page.keyboard.press("3");
    await page.keyboard.press("c");
    await expect.poll(() => lastLive(page)).toMatchObject({ index: 5 });

    await unplug(page, "DUMMY1");
    await page.locator(".presentation").waitFor();
    await expect.poll(() => currentIndex(page)).toBe(5);
    expect(await page.locator(".slide-indicators button").count()).toBe(6);
    await expect.poll(() => page.locator(".pbody .lyrics p").allTextContents()).toEqual(shippedHymn(1).chorus);

    await plug(page, PROJECTOR);
    await operator(page).waitFor();
    await expect.poll(() => liveCard(page)).toBe(5);
    expect(await page.locator(".operator-card").count()).toBe(6);
  });
});

describe("the next-slide panel", () => {

  it("on a hymn's last slide shows the next hymn of the order's first slide, with its number and title, as the header names it", async () => {
    const page = await app().open({ initScript: installFakeHost, stored: { service: "[1, 3]" } });
    await operate(page);
    const first = shippedHymn(1);
    const second = shippedHymn(3);
    expect(await nextPanel(page)).toEqual(["Coro", ...first.chorus]);

    await page.keyboard.press("End");
    await expect.poll(() => liveCard(page)).toBe(4);
    const following = `Hino ${second.number} · ${second.title}`;
    expect(await page.locator(".operator-following").textContent()).toBe(`A seguir: ${second.number} ${second.title}`);
    await expect.poll(() => nextPanel(page)).toEqual([following, "Verso 1", ...second.verses[0]!]);

    // The chorus added after the last verse comes first, and then the next hymn again.
    await page.keyboard.press("c");
    await expect.poll(() => nextPanel(page)).toEqual([following, "Verso 1", ...second.verses[0]!]);
    expect(await liveCard(page)).toBe(5);

    // What the panel showed is what → makes live.
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: 3, index: 0, black: false });
    await page.keyboard.press("End");
    await expect.poll(() => nextPanel(page)).toEqual(["Fim do hino"]);
  });
});

describe("black, and a new hymn", () => {
  const statusBlack = (page: Page) => page.getByRole("status").getByRole("button", { name: "Ecrã preto" });

  it("ends with the hymn: after B and Escape the projector is idle, and the next hymn starts visible at its first slide", async () => {
    const page = await operate();
    await page.keyboard.press("End");
    await page.keyboard.press("b");
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: 1, index: 4, black: true });
    await page.keyboard.press("Escape");
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: null, black: false });
    expect(await statusBlack(page).getAttribute("aria-pressed")).toBe("false");

    await openRow(page, 2);
    await operate(page);
    await fittedSize(page);
    expect(await lastLive(page)).toMatchObject({ hymnId: 2, index: 0, black: false });
    expect(await blackToggle(page).getAttribute("aria-pressed")).toBe("false");
    expect(await liveCard(page)).toBe(0);
    // "Terminar" ends it as Escape does.
    await page.keyboard.press("b");
    await page.getByRole("button", { name: "Terminar" }).click();
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: null, black: false });
  });

  it("blacks the projector between hymns from the library's bar, until the next hymn", async () => {
    const page = await operate();
    await page.keyboard.press("Escape");
    const toggle = statusBlack(page);
    expect(await toggle.getAttribute("aria-pressed")).toBe("false");
    await toggle.click();
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: null, black: true });
    expect(await toggle.getAttribute("aria-pressed")).toBe("true");
    await toggle.click();
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: null, black: false });
    await toggle.click();
    await expect.poll(() => lastLive(page)).toMatchObject({ black: true });

    await operate(page);
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: 1, index: 0, black: false });
  });

  it("starts the single-window presentation visible after it was ended in black", async () => {
    const page = await app().open();
    await page.locator("button.present").click();
    // Pressed at once: the presentation comes with its part, which may still be on its way.
    await page.locator(".presentation").waitFor();
    await page.keyboard.press("b");
    await expect.poll(() => page.locator(".presentation-black").count()).toBe(1);
    await page.keyboard.press("Escape");
    await page.locator("button.present").click();
    await page.locator(".presentation").waitFor();
    expect(await page.locator(".presentation-black").count()).toBe(0);
  });
});

describe("the audience page that keeps failing", () => {
  it("is told in the library's bar and in the operator view, each with a way to try again", async () => {
    const page = await operate();
    await hostEvent(page, { type: "audience-failed" });
    const alert = page.getByRole("alert");
    await expect.poll(() => alert.textContent()).toContain("O ecrã de projecção falhou");
    await alert.getByRole("button", { name: "Tentar de novo" }).click();
    await expect.poll(async () => (await sent(page, "open-audience")).map((message) => message.monitor)).toEqual(["DUMMY1", "DUMMY1"]);
    expect(await alert.count()).toBe(0);
    // The fresh page is sent what is live.
    await expect.poll(() => fakeHost(page).then((host) => host.last)).toMatchObject({ hymnId: 1 });

    await page.keyboard.press("Escape");
    await hostEvent(page, { type: "audience-failed" });
    const status = page.getByRole("status");
    await expect.poll(() => status.textContent()).toContain("O ecrã de projecção falhou");
    expect(await status.getByRole("button", { name: "Ecrã preto" }).count()).toBe(0);
    await status.getByRole("button", { name: "Tentar de novo" }).click();
    await expect.poll(async () => (await sent(page, "open-audience")).length).toBe(3);
    await expect.poll(() => status.textContent()).toContain("Projecção ligada");
  });
});

describe("the words fitted to the projector", () => {
  /** The largest margin box of any slide's lyrics block on the preview's stage, in the projector's CSS pixels. */
  async function largestSlide(page: Page, hymnId: number): Promise<{ width: number; height: number }> {
    const slides = buildSlides(shippedHymn(hymnId));
    let width = 0;
    let height = 0;
    for (const [i, slide] of slides.entries()) {
      await page.locator(".operator-card").nth(i).click();
      await expect.poll(() => lastLive(page)).toMatchObject({ hymnId, index: i });
      await expect.poll(() => previewLines(page)).toEqual(slide.lines);
      const box = await page.locator(".operator-preview .lyrics").evaluate((lyrics) => {
        const style = getComputedStyle(lyrics);
        const element = lyrics as HTMLElement;
        return {
          width: element.offsetWidth + parseFloat(style.marginLeft) + parseFloat(style.marginRight),
          height: element.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom),
        };
      });
      width = Math.max(width, box.width);
      height = Math.max(height, box.height);
    }
    return { width, height };
  }

  it.each<[string, number, { width: number; height: number }]>([
    ["a long hymn (eight lines a verse) on 1920 × 1080", 44, { width: 1920, height: 1080 }],
    ["a short hymn (four short lines) on 1920 × 1080", 61, { width: 1920, height: 1080 }],
    ["a long hymn on 1024 × 768", 44, { width: 1024, height: 768 }],
    ["a short hymn on 1024 × 768", 61, { width: 1024, height: 768 }],
  ])("%s: the longest slide fills 90 % of the width or 80 % of the height, and no slide more", async (_name, id, projector) => {
    const page = await app().open({ initScript: installFakeHost });
    if (projector.width !== 1920) {
      await unplug(page, "DUMMY1");
      await plug(page, { ...PROJECTOR, name: "VGA-1", ...projector });
    }
    await openRow(page, id);
    await operate(page);
    const size = await fittedSize(page);
    const box = await largestSlide(page, id);
    const limit = { width: projector.width * 0.9, height: projector.height * 0.8 };
    expect(box.width).toBeLessThanOrEqual(limit.width);
    expect(box.height).toBeLessThanOrEqual(limit.height);
    // The largest such size: a step more would not fit, so one side is already close to its limit.
    expect(Math.max(box.width / limit.width, box.height / limit.height), `at ${size} px`).toBeGreaterThan(0.95);
    // Every slide is sent at the one size.
    const sizes = new Set((await sent(page, "live")).map((message) => (message.state as { size: number }).size));
    expect([...sizes]).toEqual([size]);
  });

  it("carries the operator's steps over to the next hymn", async () => {
    const page = await operate();
    const first = await fittedSize(page);
    await page.getByRole("button", { name: "Letra mais pequena" }).click();
    await page.getByRole("button", { name: "Letra mais pequena" }).click();
    await expect.poll(() => sizeInUse(page)).toBe(first - 8);
    await page.keyboard.press("Escape");
    await openRow(page, 44);
    await operate(page);
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: 44 });
    const second = (await lastLive(page))!.size;
    expect(second).toBe(await sizeInUse(page));
    // Hymn 44 is longer than hymn 1: fitted smaller, then the same two steps down.
    expect(second).toBeLessThan(first - 8);
    await page.getByRole("button", { name: "Letra maior" }).click();
    await page.getByRole("button", { name: "Letra maior" }).click();
    await expect.poll(() => lastLive(page)).toMatchObject({ size: second + 8 });
  });
});

describe("the projector's choice in two windows", () => {
  it("shows in the other window's settings row as soon as one window chooses it", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await plug(page, { ...PROJECTOR, name: "HDMI-1", x: 3360, width: 1280, height: 720 });
    const other = await page.context().newPage();
    await other.addInitScript(installFakeHost);
    await other.goto(page.url());
    await plug(other, { ...PROJECTOR, name: "HDMI-1", x: 3360, width: 1280, height: 720 });
    await other.locator(".aside-bottom > button").click();
    expect(await projectorSelect(other).inputValue()).toBe("");

    await page.locator(".aside-bottom > button").click();
    await projectorSelect(page).selectOption("HDMI-1");
    await expect.poll(() => projectorSelect(other).inputValue()).toBe("HDMI-1");
    // And the other window projects there.
    await other.locator(".settings-back").click();
    await operate(other);
    expect((await sent(other, "open-audience")).at(-1)).toEqual({ type: "open-audience", monitor: "HDMI-1" });
  });
});

describe("the projector unplugged and plugged in again", () => {
  it("goes on in the window at the same slide at the window's size, and back to the operator view on the projector's return", async () => {
    const page = await operate();
    const fitted = await fittedSize(page);
    await page.getByRole("button", { name: "Letra maior" }).click();
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => lastLive(page)).toMatchObject({ index: 2, size: fitted + 4 });

    await unplug(page, "DUMMY1");
    await page.locator(".presentation").waitFor();
    await expect.poll(() => currentIndex(page)).toBe(2);
    // The single-window presentation keeps its own sizes: the projector's would not fit the window.
    await expect.poll(() => lyricSize(page)).toBe(38);
    // The presentation steps on by itself while the projector is away.
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => currentIndex(page)).toBe(3);

    await plug(page, PROJECTOR);
    await operator(page).waitFor();
    expect((await sent(page, "open-audience")).at(-1)).toEqual({ type: "open-audience", monitor: "DUMMY1" });
    await expect.poll(() => liveCard(page)).toBe(3);
    await expect.poll(() => lastLive(page)).toEqual({ hymnId: 1, index: 3, size: fitted + 4, black: false });
  });

  it("after an unplug between hymns, puts the idle screen back as soon as the projector is listed again", async () => {
    const page = await operate();
    await page.keyboard.press("Escape");
    await unplug(page, "DUMMY1");
    await expect.poll(() => page.getByRole("status").count()).toBe(0);
    await plug(page, { ...PROJECTOR, name: "HDMI-1", x: 3360, width: 1280, height: 720 });
    // Another monitor coming is not the projector coming back: the largest is chosen, as at "Projectar".
    await expect.poll(async () => (await sent(page, "open-audience")).map((message) => message.monitor)).toEqual(["DUMMY1", "HDMI-1"]);
    await expect(page.getByRole("status").textContent()).resolves.toContain("Projecção ligada");
    await expect.poll(() => lastLive(page)).toMatchObject({ hymnId: null, black: false });
    expect(await page.locator(".operator, .presentation").count()).toBe(0);

    // Unplugged again, and the projector itself comes back.
    await unplug(page, "HDMI-1");
    await expect.poll(() => page.getByRole("status").count()).toBe(0);
    await plug(page, PROJECTOR);
    await expect.poll(async () => (await sent(page, "open-audience")).map((message) => message.monitor)).toEqual(["DUMMY1", "HDMI-1", "DUMMY1"]);
    await expect(page.getByRole("status").textContent()).resolves.toContain("Projecção ligada");
    await expect.poll(() => fakeHost(page)).toMatchObject({ audience: "DUMMY1", last: { hymnId: null } });

    await page.locator(".aside-bottom > button").click();
    await expect
      .poll(() => projectorSelect(page).locator("option").allTextContents())
      .toEqual(["Automático", "DUMMY0 (1440 × 900)", "DUMMY1 (1920 × 1080)"]);
  });

  it("once closed from the library, stays closed when the projector is plugged in again", async () => {
    const page = await operate();
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Fechar projecção" }).click();
    await unplug(page, "DUMMY1");
    await plug(page, PROJECTOR);
    expect(await page.getByRole("status").count()).toBe(0);
    expect(await sent(page, "open-audience")).toHaveLength(1);
  });

  it("comes back only once the projector was gone: not when another window takes the audience over", async () => {
    const page = await operate();
    // Another main window opened the audience: this one is told it closed, its monitor still listed.
    await page.evaluate(() => ((window as unknown as { __host: { audience: string } }).__host.audience = "DUMMY1"));
    await hostEvent(page, { type: "audience-closed" });
    await page.locator(".presentation").waitFor();
    await plug(page, { ...PROJECTOR, name: "HDMI-1", x: 3360 });
    expect(await page.locator(".operator").count()).toBe(0);
    expect(await sent(page, "open-audience")).toHaveLength(1);
  });

  it("does not jump to another monitor at the unplug itself, only when one comes", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await plug(page, { ...PROJECTOR, name: "HDMI-1", x: 3360, width: 1280, height: 720 });
    await operate(page);
    await unplug(page, "DUMMY1");
    await page.locator(".presentation").waitFor();
    expect(await sent(page, "open-audience")).toHaveLength(1);
    await plug(page, PROJECTOR);
    await operator(page).waitFor();
    expect((await sent(page, "open-audience")).at(-1)).toEqual({ type: "open-audience", monitor: "DUMMY1" });
  });

  it("does not come back to the operator view once the window presentation has ended", async () => {
    const page = await operate();
    await unplug(page, "DUMMY1");
    await page.locator(".presentation").waitFor();
    await page.keyboard.press("Escape");
    await plug(page, PROJECTOR);
    await hostEvent(page, { type: "monitors", monitors: (await fakeHost(page)).monitors });
    expect(await page.locator(".operator, .presentation").count()).toBe(0);
    expect(await sent(page, "open-audience")).toHaveLength(1);
  });
});

describe("the settings row", () => {
  it("lists Automático and each monitor, keeps a choice by name, and projects there", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await plug(page, { ...PROJECTOR, name: "HDMI-1", x: 3360, width: 1280, height: 720 });
    await page.locator(".aside-bottom > button").click();
    const select = projectorSelect(page);
    expect(await select.inputValue()).toBe("");
    // Kept like the other values: written (as Automático) from the first render.
    expect(await app().stored(page)).toMatchObject({ projectorMonitor: "null" });

    await select.selectOption({ label: "HDMI-1 (1280 × 720)" });
    await expect.poll(() => app().stored(page)).toMatchObject({ projectorMonitor: '"HDMI-1"' });
    await page.locator(".settings-back").click();
    await operate(page);
    expect((await sent(page, "open-audience")).at(-1)).toEqual({ type: "open-audience", monitor: "HDMI-1" });
  });

  it("moves an open audience window when the choice changes", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await plug(page, { ...PROJECTOR, name: "HDMI-1", x: 3360, width: 1280, height: 720 });
    await operate(page);
    await page.keyboard.press("Escape");
    await page.locator(".aside-bottom > button").click();
    await projectorSelect(page).selectOption("HDMI-1");
    await expect.poll(async () => (await sent(page, "open-audience")).map((message) => message.monitor)).toEqual(["DUMMY1", "HDMI-1"]);
    await projectorSelect(page).selectOption("");
    await expect.poll(() => app().stored(page)).toMatchObject({ projectorMonitor: "null" });
    await expect.poll(async () => (await sent(page, "open-audience")).length).toBe(3);
  });

  it("keeps the presentation in the window when the window's own monitor is chosen, and says why", async () => {
    const page = await operate();
    await page.keyboard.press("Escape");
    await page.locator(".aside-bottom > button").click();
    const why = page.locator(".projector-own");
    expect(await why.count()).toBe(0);

    // The projector's window, idle on DUMMY1, goes with the choice of the laptop's own screen.
    await projectorSelect(page).selectOption({ label: "DUMMY0 (1440 × 900)" });
    await expect.poll(() => why.textContent()).toBe("Este é o ecrã da janela do Orvanel: a projecção fica na janela.");
    await expect.poll(async () => (await sent(page, "close-audience")).length).toBe(1);
    expect((await fakeHost(page)).audience).toBeNull();
    await page.locator(".settings-back").click();
    await page.locator("button.present").click();
    await page.locator(".presentation").waitFor();
    expect(await operator(page).count()).toBe(0);
    expect(await sent(page, "open-audience")).toHaveLength(1);

    await page.keyboard.press("Escape");
    await page.locator(".aside-bottom > button").click();
    await projectorSelect(page).selectOption("");
    await expect.poll(() => why.count()).toBe(0);
  });

  it("shows a kept monitor that is not connected, and projects on Automático meanwhile", async () => {
    const page = await app().open({ initScript: installFakeHost, stored: { projectorMonitor: '"HDMI-2"' } });
    await page.locator(".aside-bottom > button").click();
    const select = projectorSelect(page);
    await expect.poll(() => select.locator("option").allTextContents()).toEqual([
      "Automático",
      "DUMMY0 (1440 × 900)",
      "DUMMY1 (1920 × 1080)",
      "HDMI-2 (desligado)",
    ]);
    expect(await select.inputValue()).toBe("HDMI-2");
    await page.locator(".settings-back").click();
    await operate(page);
    expect(await sent(page, "open-audience")).toEqual([{ type: "open-audience", monitor: "DUMMY1" }]);
  });

  it("without a host lists the one screen the page is on", async () => {
    const page = await app().open();
    await page.locator(".aside-bottom > button").click();
    // Listed by the effect that runs after the library's first paint.
    await expect.poll(() => projectorSelect(page).locator("option").allTextContents()).toEqual(["Automático", "Ecrã 1 (1440 × 900)"]);
  });
});

describe("the single-window presentation's remote keys", () => {
  it("steps with PageDown, PageUp and Space, and blacks the stage out with B and '.'", async () => {
    const page = await app().open();
    await page.locator("button.present").click();
    await page.locator(".presentation").waitFor();
    const black = () => page.locator(".presentation-black").count();
    const steps: [string, number, number][] = [
      ["PageDown", 1, 0],
      ["Space", 2, 0],
      ["PageUp", 1, 0],
      ["b", 1, 1],
      ["ArrowRight", 2, 1],
      ["B", 2, 0],
      [".", 2, 1],
      [".", 2, 0],
    ];
    for (const [key, index, blackLayers] of steps) {
      await page.keyboard.press(key);
      await expect.poll(() => currentIndex(page), { message: key }).toBe(index);
      await expect.poll(black, { message: key }).toBe(blackLayers);
    }
    await page.keyboard.press("b");
    await expect.poll(() => page.evaluate(() => getComputedStyle(document.elementFromPoint(5, 5)!).backgroundColor)).toBe("rgb(0, 0, 0)");
    // Escape still closes from black.
    await page.keyboard.press("Escape");
    await expect.poll(() => page.locator(".presentation").count()).toBe(0);
  });
});

describe("the audience page", () => {
  async function openAudience(live?: unknown): Promise<Page> {
    const page = await app().open({ initScript: installFakeHost });
    // The library page has just written the store; the audience page must leave it as it finds it.
    await page.evaluate(() => localStorage.clear());
    if (live !== undefined) {
      await page.evaluate((live) => {
        const host = (window as unknown as { __host: { last: unknown } }).__host;
        sessionStorage.setItem("fake-host", JSON.stringify({ ...host, audience: "DUMMY1", last: live }));
      }, live);
    }
    await page.goto(`${app().server.origin}/?view=audience`);
    await page.locator(".audience").waitFor();
    // The page listens for the host's news from the effect that asks for the live state, which
    // runs after the first paint: news delivered before it would be lost.
    await expect.poll(() => sent(page, "audience-ready")).toHaveLength(1);
    return page;
  }
  const stageLines = (page: Page) => page.locator(".audience .lyrics p").allTextContents();
  const background = (page: Page) => page.evaluate(() => getComputedStyle(document.elementFromPoint(10, 10)!).backgroundColor);

  it("shows the idle screen until told otherwise: the logo on the teal ground, no pointer", async () => {
    const page = await openAudience();
    await page.locator(".audience-logo").waitFor();
    expect(await background(page)).toBe("rgb(6, 77, 89)");
    expect(await page.evaluate(() => getComputedStyle(document.elementFromPoint(500, 400)!).cursor)).toBe("none");
    // Nothing but the stage: no bars, buttons or indicators.
    expect(await page.locator("button, .phead, .pfoot, .slide-indicators").count()).toBe(0);
  });

  it("follows the relayed state: a slide at its size, black, the next slide, idle again", async () => {
    const page = await openAudience();
    const hymn = shippedHymn(1);
    const live = (state: object) => hostEvent(page, { type: "live", state: { hymnId: 1, index: 0, size: 38, black: false, ...state } });

    await live({ index: 2, size: 50 });
    await expect.poll(() => stageLines(page)).toEqual(hymn.verses[1]);
    expect(await page.locator(".audience .lyrics").evaluate((lyrics) => getComputedStyle(lyrics).fontSize)).toBe("50px");
    expect(await page.locator(".audience .pbody").evaluate((body) => body.getBoundingClientRect().height)).toBe(900);

    await live({ index: 2, black: true });
    await expect.poll(() => background(page)).toBe("rgb(0, 0, 0)");
    expect(await page.locator(".audience .lyrics, .audience-logo").count()).toBe(0);
    // The page draws the host's news in the task that delivers it, so a read right after a
    // delivery sees what that news made of the stage.
    await live({ index: 3, black: true });
    expect(await background(page)).toBe("rgb(0, 0, 0)");
    await live({ index: 3 });
    await expect.poll(() => stageLines(page)).toEqual(hymn.chorus);

    await live({ hymnId: null, index: 0 });
    await page.locator(".audience-logo").waitFor();
    await live({ hymnId: null, index: 0, black: true });
    await expect.poll(() => page.locator(".audience-logo").count()).toBe(0);
    expect(await background(page)).toBe("rgb(0, 0, 0)");
    // Not-a-state news is ignored.
    await hostEvent(page, { type: "live", state: { hymnId: "1" } });
    expect(await background(page)).toBe("rgb(0, 0, 0)");
  });

  it("moves between slides with the presentation's leave-then-enter", async () => {
    const page = await openAudience({ hymnId: 1, index: 0, size: 38, black: false });
    await expect.poll(() => stageLines(page)).toEqual(shippedHymn(1).verses[0]);
    await page.evaluate(() => {
      (window as unknown as { __animations: string[] }).__animations = [];
      // eslint-disable-next-line @typescript-eslint/unbound-method -- called below with the element as `this`
      const animate = Element.prototype.animate;
      Element.prototype.animate = function (this: Element, keyframes, options) {
        const frames = keyframes as Keyframe[];
        (window as unknown as { __animations: string[] }).__animations.push(frames.at(-1)?.opacity === 0 ? "leave" : "enter");
        return animate.call(this, keyframes, options);
      };
    });
    await hostEvent(page, { type: "live", state: { hymnId: 1, index: 1, size: 38, black: false } });
    await expect.poll(() => stageLines(page)).toEqual(shippedHymn(1).chorus);
    expect(await page.evaluate(() => (window as unknown as { __animations: string[] }).__animations)).toEqual(["leave", "enter"]);
  });

  it("draws an index one past a hymn's slides as the chorus added after its last verse", async () => {
    const page = await openAudience({ hymnId: 1, index: 4, size: 38, black: false });
    await expect.poll(() => stageLines(page)).toEqual(shippedHymn(1).verses[2]);
    await hostEvent(page, { type: "live", state: { hymnId: 1, index: 5, size: 38, black: false } });
    await expect.poll(() => stageLines(page)).toEqual(shippedHymn(1).chorus);
    expect(await page.locator(".audience .lyrics.presentation-chorus").count()).toBe(1);
    await hostEvent(page, { type: "live", state: { hymnId: 1, index: 4, size: 38, black: false } });
    await expect.poll(() => stageLines(page)).toEqual(shippedHymn(1).verses[2]);
  });

  it("after a reload asks the host and shows the live slide, and never writes the store", async () => {
    const page = await openAudience({ hymnId: 1, index: 4, size: 38, black: false });
    await expect.poll(() => stageLines(page)).toEqual(shippedHymn(1).verses[2]);
    expect(await app().stored(page)).toEqual({});
  });
});
