import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { buildSlides } from "../../ui/presentation/slides";
import { recordWrites, useApp, writes } from "./browser";
import { installFakeHost, lastLive } from "./fake-host";
import { currentIndex, shippedHymn, shownLines } from "./presentation-page";

const app = useApp();

const sectionButton = (page: Page, name: string) => page.locator("nav button", { hasText: new RegExp(`^${name}`) });
const badge = (page: Page) => sectionButton(page, "Culto").locator("em");
const title = (page: Page) => page.locator(".hymn-detail-header h1").textContent();
const search = (page: Page) => page.getByPlaceholder("Pesquise por título ou número...");
const stored = async (page: Page) => (await app().stored(page)).service;

/** The numbers of the rows listed, in their order. */
const rowNumbers = (page: Page) => page.locator(".hymn-sidebar-item > span").allTextContents();
/** The "Culto" rows as "position:number". */
const serviceRows = (page: Page) =>
  page.locator(".service-item").evaluateAll((items) =>
    items.map((item) => `${item.querySelector(".service-position")!.textContent}${item.querySelector(".hymn-sidebar-item > span")!.textContent}`),
  );
/** The row of hymn `id` in the list shown. */
const row = (page: Page, id: number) =>
  page.locator(".hymn-sidebar-item").filter({ has: page.locator(":scope > span", { hasText: new RegExp(`^${id}$`) }) });
const serviceItem = (page: Page, id: number) => page.locator(`.service-item[data-hymn-id="${id}"]`);

/** Opens hymn `id` from the library list. */
async function openHymn(page: Page, id: number): Promise<void> {
  await sectionButton(page, "Hinos").click();
  await row(page, id).click();
  await expect.poll(() => title(page)).toBe(shippedHymn(id).title);
}

describe("adding and taking out", () => {
  it("adds the open hymn at the end and takes it out again, naming what a press does, with a badge", async () => {
    const page = await app().open({ initScript: recordWrites });
    await expect.poll(() => writes(page)).toEqual(["favorites", "history", "searchReference", "searchLyrics", "service", "projectorMonitor", "serviceAbsent", "usageLog"]);
    expect(await stored(page)).toBe("[]");
    expect(await badge(page).count()).toBe(0);

    for (const id of [3, 2, 7]) {
      await openHymn(page, id);
      await page.getByRole("button", { name: "Adicionar ao culto" }).click();
      await expect.poll(() => page.locator(".detail-service").getAttribute("class")).toBe("detail-service active");
    }
    expect(await page.getByRole("button", { name: "Retirar do culto" }).count()).toBe(1);
    expect(await badge(page).textContent()).toBe("3");
    expect(await stored(page)).toBe("[3,2,7]");

    // Each press writes the order alone; opening a hymn writes the history.
    const before = (await writes(page)).length;
    await openHymn(page, 2);
    await page.getByRole("button", { name: "Retirar do culto" }).click();
    await expect.poll(() => badge(page).textContent()).toBe("2");
    expect((await writes(page)).slice(before)).toEqual(["history", "service"]);
    await page.getByRole("button", { name: "Adicionar ao culto" }).click();
    await expect.poll(() => stored(page)).toBe("[3,7,2]");

    // "Culto" shows with its part, which a press soon after the start waits for.
    await sectionButton(page, "Culto").click();
    await expect.poll(() => serviceRows(page)).toEqual(["1.3", "2.7", "3.2"]);

    await page.reload();
    await expect.poll(() => badge(page).textContent()).toBe("3");
    await sectionButton(page, "Culto").click();
    await expect.poll(() => serviceRows(page)).toEqual(["1.3", "2.7", "3.2"]);
    await openHymn(page, 7);
    expect(await page.locator(".detail-service").getAttribute("aria-label")).toBe("Retirar do culto");
  });

  it.each<{ name: string; service: string; rows: string[]; badge: string | null; repaired: string }>([
    { name: "whole-number ids, in their order", service: "[12, 4, 40]", rows: ["1.12", "2.4", "3.40"], badge: "3", repaired: "[12,4,40]" },
    { name: "other elements dropped, a repeat kept once, an id of no hymn kept unlisted", service: '[3, "3", 2.5, null, 3, 79, 1]', rows: ["1.3", "2.1"], badge: "2", repaired: "[3,79,1]" },
    { name: "a value that is not an array", service: '{"0":3}', rows: [], badge: null, repaired: "[]" },
    { name: "text that is not JSON", service: "3,1", rows: [], badge: null, repaired: "[]" },
  ])("reads $name", async ({ service, rows, badge: count, repaired }) => {
    const page = await app().open({ stored: { service } });
    await expect.poll(() => stored(page)).toBe(repaired);
    expect(await badge(page).count()).toBe(count === null ? 0 : 1);
    if (count !== null) expect(await badge(page).textContent()).toBe(count);
    await sectionButton(page, "Culto").click();
    await expect.poll(() => serviceRows(page)).toEqual(rows);
  });
});

describe("the Culto section", () => {
  it("says how to add hymns while empty, and filters by the search field in the order's sequence", async () => {
    const page = await app().open();
    await sectionButton(page, "Culto").click();
    await expect.poll(() => sectionButton(page, "Culto").getAttribute("class")).toBe("active");
    expect(await page.locator(".hymn-sidebar-empty").textContent()).toContain("Abra um hino");

    const filtered = await app().open({ stored: { service: "[130, 2, 13, 40]", searchReference: "false", searchLyrics: "false" } });
    await sectionButton(filtered, "Culto").click();
    await search(filtered).fill("13");
    // The places stay those of the whole order.
    await expect.poll(() => serviceRows(filtered)).toEqual(["1.130", "3.13"]);
    await search(filtered).fill("zzzz");
    await expect.poll(() => rowNumbers(filtered)).toEqual([]);
    expect(await filtered.locator(".hymn-sidebar-empty").textContent()).toBe("No hymns found.");
    // The same query filters the library.
    await search(filtered).fill("13");
    await sectionButton(filtered, "Hinos").click();
    expect(await rowNumbers(filtered)).toEqual(["13", "113", "130", "131", "132", "133", "134", "135", "136", "137", "138", "139"]);
  });

  it("opens a hymn from its row, recording the view", async () => {
    const page = await app().open({ stored: { service: "[9, 8]", history: "[]" } });
    await sectionButton(page, "Culto").click();
    await row(page, 8).click();
    await expect.poll(() => title(page)).toBe(shippedHymn(8).title);
    expect(await page.locator(".hymn-sidebar-item.selected > span").allTextContents()).toEqual(["8"]);
    expect(JSON.parse((await app().stored(page)).history!)).toMatchObject([{ id: 8 }]);
  });
});

describe("reordering", () => {
  it("moves a row with Subir and Descer, disabled at the ends, stepping over ids of no hymn", async () => {
    const page = await app().open({ stored: { service: "[1, 79, 2, 3, 4]" } });
    await sectionButton(page, "Culto").click();
    await expect.poll(() => serviceRows(page)).toEqual(["1.1", "2.2", "3.3", "4.4"]);
    expect(await serviceItem(page, 1).getByRole("button", { name: "Subir" }).isDisabled()).toBe(true);
    expect(await serviceItem(page, 4).getByRole("button", { name: "Descer" }).isDisabled()).toBe(true);

    await serviceItem(page, 1).getByRole("button", { name: "Descer" }).click();
    await expect.poll(() => serviceRows(page)).toEqual(["1.2", "2.1", "3.3", "4.4"]);
    // The unknown id keeps its index in the stored array.
    expect(await stored(page)).toBe("[2,79,1,3,4]");
    // The pressed button keeps the focus, so pressing again moves the same hymn on.
    await page.keyboard.press("Enter");
    await expect.poll(() => serviceRows(page)).toEqual(["1.2", "2.3", "3.1", "4.4"]);
    await serviceItem(page, 4).getByRole("button", { name: "Subir" }).click();
    await expect.poll(() => serviceRows(page)).toEqual(["1.2", "2.3", "3.4", "4.1"]);
    // Opening a row is not a move: the reading view still shows hymn 1, which was selected.
    expect(await title(page)).toBe(shippedHymn(1).title);

    await page.reload();
    await sectionButton(page, "Culto").click();
    await expect.poll(() => serviceRows(page)).toEqual(["1.2", "2.3", "3.4", "4.1"]);
    expect(await stored(page)).toBe("[2,79,3,4,1]");
  });

  it("moves the selected row with Alt+↑ and Alt+↓, but not from the search field", async () => {
    const page = await app().open({ stored: { service: "[5, 6, 7]" } });
    await sectionButton(page, "Culto").click();
    await row(page, 6).click();

    // [key, rows after it]
    const steps: [string, string[]][] = [
      ["Alt+ArrowUp", ["1.6", "2.5", "3.7"]],
      ["Alt+ArrowUp", ["1.6", "2.5", "3.7"]],
      // Without Alt the arrows only move the selection, down to hymn 5 and back up to 6.
      ["ArrowDown", ["1.6", "2.5", "3.7"]],
      ["ArrowUp", ["1.6", "2.5", "3.7"]],
      ["Alt+ArrowDown", ["1.5", "2.6", "3.7"]],
      ["Alt+ArrowDown", ["1.5", "2.7", "3.6"]],
    ];
    for (const [key, rows] of steps) {
      await page.keyboard.press(key);
      await expect.poll(() => serviceRows(page), { message: `after ${key}` }).toEqual(rows);
    }
    expect(await stored(page)).toBe("[5,7,6]");
    expect(await page.evaluate(() => document.activeElement?.closest(".service-item")?.getAttribute("data-hymn-id"))).toBe("6");

    await search(page).click();
    await page.keyboard.press("Alt+ArrowUp");
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(await serviceRows(page)).toEqual(["1.5", "2.7", "3.6"]);
  });

  it("drags a row to a new place with the pointer, without opening it; a plain click still opens", async () => {
    const page = await app().open({ stored: { service: "[1, 2, 3, 4]" } });
    await sectionButton(page, "Culto").click();

    /** Presses on the row of `id` and releases at `fraction` of the height of the row of `over`. */
    async function drag(id: number, over: number, fraction: number): Promise<void> {
      const from = (await serviceItem(page, id).boundingBox())!;
      const to = (await serviceItem(page, over).boundingBox())!;
      await page.mouse.move(from.x + 60, from.y + from.height / 2);
      await page.mouse.down();
      await page.mouse.move(from.x + 60, to.y + to.height * fraction, { steps: 8 });
      await page.mouse.up();
    }

    await drag(4, 1, 0.25);
    await expect.poll(() => serviceRows(page)).toEqual(["1.4", "2.1", "3.2", "4.3"]);
    await drag(4, 2, 0.75);
    await expect.poll(() => serviceRows(page)).toEqual(["1.1", "2.2", "3.4", "4.3"]);
    expect(await stored(page)).toBe("[1,2,4,3]");
    // Neither drop opened hymn 4.
    expect(await title(page)).toBe(shippedHymn(1).title);
    expect(await page.locator(".service-item.dragging, .drop-before, .drop-after").count()).toBe(0);

    // A move of a pixel or two is still a click.
    const box = (await serviceItem(page, 3).boundingBox())!;
    await page.mouse.move(box.x + 60, box.y + 20);
    await page.mouse.down();
    await page.mouse.move(box.x + 61, box.y + 22);
    await page.mouse.up();
    await expect.poll(() => title(page)).toBe(shippedHymn(3).title);
    expect(await serviceRows(page)).toEqual(["1.1", "2.2", "3.4", "4.3"]);

    await page.reload();
    await sectionButton(page, "Culto").click();
    await expect.poll(() => serviceRows(page)).toEqual(["1.1", "2.2", "3.4", "4.3"]);
  });
});

describe("emptying", () => {
  it("empties the order in one action, undoable until the next change", async () => {
    const page = await app().open({ stored: { service: "[1, 79, 2, 3]" } });
    await sectionButton(page, "Culto").click();
    await page.getByRole("button", { name: "Esvaziar" }).click();
    await expect.poll(() => stored(page)).toBe("[]");
    expect(await serviceRows(page)).toEqual([]);
    expect(await badge(page).count()).toBe(0);
    expect(await page.locator(".hymn-sidebar-empty").textContent()).toContain("Abra um hino");

    await page.getByRole("button", { name: "Desfazer" }).click();
    await expect.poll(() => serviceRows(page)).toEqual(["1.1", "2.2", "3.3"]);
    // The whole order comes back, the id of no hymn in its place.
    expect(await stored(page)).toBe("[1,79,2,3]");
    expect(await page.getByRole("button", { name: "Desfazer" }).count()).toBe(0);

    // Another change ends the undo.
    await page.getByRole("button", { name: "Esvaziar" }).click();
    await expect.poll(() => stored(page)).toBe("[]");
    await sectionButton(page, "Hinos").click();
    await row(page, 5).click();
    await page.getByRole("button", { name: "Adicionar ao culto" }).click();
    await sectionButton(page, "Culto").click();
    await expect.poll(() => serviceRows(page)).toEqual(["1.5"]);
    expect(await page.getByRole("button", { name: "Desfazer" }).count()).toBe(0);
    expect(await stored(page)).toBe("[5]");
  });
});

describe("two windows of one store", () => {
  it("show the same order at every moment, each change applied to the other's", async () => {
    const a = await app().open({ stored: { service: "[1, 2]" } });
    const b = await a.context().newPage();
    await b.goto(a.url());
    await expect.poll(() => badge(b).textContent()).toBe("2");
    await sectionButton(a, "Culto").click();
    await sectionButton(b, "Culto").click();

    // A adds a hymn, B sees it and moves it first, A sees that.
    await openHymn(a, 5);
    await a.getByRole("button", { name: "Adicionar ao culto" }).click();
    await expect.poll(() => badge(b).textContent()).toBe("3");
    await expect.poll(() => serviceRows(b)).toEqual(["1.1", "2.2", "3.5"]);
    await serviceItem(b, 5).getByRole("button", { name: "Subir" }).click();
    await serviceItem(b, 5).getByRole("button", { name: "Subir" }).click();
    await sectionButton(a, "Culto").click();
    await expect.poll(() => serviceRows(a)).toEqual(["1.5", "2.1", "3.2"]);
    expect(await a.getByRole("button", { name: "Retirar do culto" }).count()).toBe(1);

    // A empties; B's change after it ends A's undo, and both keep B's change.
    await a.getByRole("button", { name: "Esvaziar" }).click();
    await expect.poll(() => serviceRows(b)).toEqual([]);
    await openHymn(b, 9);
    await b.getByRole("button", { name: "Adicionar ao culto" }).click();
    await expect.poll(() => serviceRows(a)).toEqual(["1.9"]);
    expect(await a.getByRole("button", { name: "Desfazer" }).count()).toBe(0);
    expect(await stored(a)).toBe("[9]");
  });
});

describe("presenting through the order", () => {
  /** The lines of slide `index` of hymn `id` (the last slide for −1). */
  function linesOf(id: number, index: number): readonly string[] {
    const slides = buildSlides(shippedHymn(id));
    return slides.at(index)!.lines;
  }
  const count = (id: number) => buildSlides(shippedHymn(id)).length;

  it("steps from the last slide of a hymn to the first of the next, and back, with the reading view and history following", async () => {
    // Hymn 79 names no hymn and is stepped over; hymn 1 stands between 3 and 2.
    const page = await app().open({ stored: { service: "[3, 79, 1, 2]", history: "[]" } });
    await sectionButton(page, "Culto").click();
    await row(page, 3).click();
    await page.locator("button.present").click();
    await page.locator(".presentation").waitFor();

    for (let i = 1; i < count(3); i++) await page.keyboard.press("ArrowRight");
    await expect.poll(() => currentIndex(page)).toBe(count(3) - 1);
    expect(await page.getByRole("button", { name: "Next" }).isDisabled()).toBe(false);

    // [key, hymn then shown, slide index]
    const steps: [string, number, number][] = [
      ["ArrowRight", 1, 0],
      ["ArrowLeft", 3, count(3) - 1],
      ["PageDown", 1, 0],
      ...Array.from({ length: count(1) - 1 }, (_, i): [string, number, number] => ["Space", 1, i + 1]),
      ["Space", 2, 0],
      ["PageUp", 1, count(1) - 1],
    ];
    for (const [key, id, index] of steps) {
      await page.keyboard.press(key);
      await expect.poll(() => currentIndex(page), { message: `slide after ${key}` }).toBe(index);
      await expect.poll(() => page.locator(".slide-indicators button").count()).toBe(count(id));
      await expect.poll(() => shownLines(page), { message: `lines after ${key}` }).toEqual(linesOf(id, index));
    }

    // The last hymn of the order ends the stepping: Next is disabled on its last slide.
    await page.getByRole("button", { name: "Next" }).click();
    await expect.poll(() => page.locator(".slide-indicators button").count()).toBe(count(2));
    for (let i = 1; i < count(2); i++) await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => currentIndex(page)).toBe(count(2) - 1);
    expect(await page.getByRole("button", { name: "Next" }).isDisabled()).toBe(true);

    await page.keyboard.press("Escape");
    await expect.poll(() => title(page)).toBe(shippedHymn(2).title);
    expect(await page.locator(".hymn-sidebar-item.selected > span").allTextContents()).toEqual(["2"]);
    const history = JSON.parse((await app().stored(page)).history!) as { id: number }[];
    expect(history.map((entry) => entry.id)).toEqual([2, 1, 3]);
  });

  it("plays the old hymn's slide out, with its own lines, before the next hymn's first slide enters", async () => {
    const page = await app().open({ stored: { service: "[5, 6]" } });
    await openHymn(page, 5);
    await page.locator("button.present").click();
    await page.locator(".presentation").waitFor();
    for (let i = 1; i < count(5); i++) await page.keyboard.press("ArrowRight");
    await expect.poll(() => shownLines(page)).toEqual(linesOf(5, -1));
    await page.locator(".lyrics").evaluate((lyrics) => {
      const seen: string[][] = [];
      (window as unknown as { seen: string[][] }).seen = seen;
      new MutationObserver(() => {
        const shown = document.querySelector(".lyrics");
        if (shown) seen.push([...shown.querySelectorAll("p")].map((p) => p.textContent ?? ""));
      }).observe(lyrics.parentElement!, { childList: true, subtree: true, attributes: true });
    });
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => shownLines(page)).toEqual(linesOf(6, 0));
    const seen = await page.evaluate(() => (window as unknown as { seen: string[][] }).seen);
    // Whatever was drawn on the way was hymn 5's last slide or hymn 6's first, never a mix.
    for (const lines of seen) expect([linesOf(5, -1), linesOf(6, 0)]).toContainEqual(lines);
  });

  it("does not step out of a hymn that is not in the order", async () => {
    const page = await app().open({ stored: { service: "[5, 6]" } });
    await openHymn(page, 4);
    await page.locator("button.present").click();
    await page.locator(".presentation").waitFor();
    for (let i = 0; i < count(4) + 2; i++) await page.keyboard.press("ArrowRight");
    await expect.poll(() => currentIndex(page)).toBe(count(4) - 1);
    await page.keyboard.press("Escape");
    expect(await title(page)).toBe(shippedHymn(4).title);
  });
});

describe("operating the projector through the order", () => {
  const count = (id: number) => buildSlides(shippedHymn(id)).length;
  const following = (page: Page) => page.locator(".operator-following");

  it("names the next hymn of the order, and steps across hymns as the presentation does", async () => {
    const page = await app().open({ initScript: installFakeHost, stored: { service: "[3, 1, 2]", history: "[]" } });
    await sectionButton(page, "Culto").click();
    await row(page, 3).click();
    await page.locator("button.present").click();
    await page.locator(".operator").waitFor();
    expect(await following(page).textContent()).toBe(`A seguir: 1 ${shippedHymn(1).title}`);

    // [key, hymn live after it, slide index, the next hymn named]
    const steps: [string, number, number, number | null][] = [
      ["End", 3, count(3) - 1, 1],
      ["ArrowRight", 1, 0, 2],
      ["ArrowLeft", 3, count(3) - 1, 1],
      ["PageDown", 1, 0, 2],
      ["PageUp", 3, count(3) - 1, 1],
      ["Space", 1, 0, 2],
      ["End", 1, count(1) - 1, 2],
      ["ArrowRight", 2, 0, null],
      // Home and End stay within the hymn.
      ["Home", 2, 0, null],
      ["End", 2, count(2) - 1, null],
      ["ArrowRight", 2, count(2) - 1, null],
    ];
    for (const [key, id, index, next] of steps) {
      await page.keyboard.press(key);
      await expect.poll(() => lastLive(page), { message: `live after ${key}` }).toMatchObject({ hymnId: id, index, black: false });
      expect(await page.locator(".operator-header h1").textContent(), key).toBe(shippedHymn(id).title);
      expect(await following(page).count(), key).toBe(next === null ? 0 : 1);
      if (next !== null) expect(await following(page).textContent(), key).toBe(`A seguir: ${next} ${shippedHymn(next).title}`);
    }

    await page.keyboard.press("Escape");
    await page.locator(".operator").waitFor({ state: "detached" });
    expect(await title(page)).toBe(shippedHymn(2).title);
    const history = JSON.parse((await app().stored(page)).history!) as { id: number }[];
    expect(history.map((entry) => entry.id)).toEqual([2, 1, 3]);
  });
});
