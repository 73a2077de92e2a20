import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { recordWrites, useApp, writes } from "./browser";

const rows = (page: Page) => page.locator(".hymn-sidebar-item");
const rowNumbers = (page: Page) => page.locator(".hymn-sidebar-item > span").allTextContents();
const title = (page: Page) => page.locator(".hymn-detail-header h1").textContent();
const sectionButton = (page: Page, name: string) => page.locator("nav button", { hasText: name });

describe("first launch", () => {
  const app = useApp();

  it("lists every hymn with hymn 1 selected and shown, and two favourites", async () => {
    const page = await app().open();
    await expect.poll(() => rows(page).count()).toBe(193);
    const numbers = await rowNumbers(page);
    expect([numbers[0], numbers.at(-1)]).toEqual(["1", "194"]);
    expect(numbers).not.toContain("79");
    expect(await page.locator(".hymn-sidebar-item.selected > span").allTextContents()).toEqual(["1"]);
    expect(await title(page)).toBe("Louvor da Criação");
    expect(await sectionButton(page, "Hinos").getAttribute("class")).toBe("active");
    expect(await sectionButton(page, "Favoritos").locator("em").textContent()).toBe("2");
  });

  it("first draws the rows that fit the window, in a list already as tall as all of them", async () => {
    // What the list is when the first render has put it in the document, before anything is painted.
    const recordFirstList = () => {
      const observer = new MutationObserver(() => {
        const list = document.querySelector(".hymn-sidebar-list");
        if (!list?.querySelector(".hymn-sidebar-item")) return;
        observer.disconnect();
        const first = { rows: list.querySelectorAll(".hymn-sidebar-item").length, height: list.scrollHeight };
        (window as unknown as { firstList: typeof first }).firstList = first;
      });
      observer.observe(document, { childList: true, subtree: true });
    };
    const page = await app().open({ initScript: recordFirstList });
    await expect.poll(() => rows(page).count()).toBe(193);
    const first = await page.evaluate(() => (window as unknown as { firstList: { rows: number; height: number } }).firstList);
    const height = await page.locator(".hymn-sidebar-list").evaluate((list) => list.scrollHeight);
    // 900 px of window hold 15 rows of 60 px; one more for a row cut by the edge.
    expect(first.rows).toBe(16);
    // The list's scroll bar stays as it was. Not to the pixel: off-screen rows stand in at 60 px
    // until they are drawn, and a drawn row takes its own height, a fraction of a pixel more or less.
    expect(Math.abs(first.height - height)).toBeLessThan(60);
    expect(await page.locator(".hymn-sidebar-later").count()).toBe(0);
  });

  it("writes the kept values once, in order, after the first render", async () => {
    const page = await app().open({ clockAt: Date.UTC(2026, 11, 16, 10), initScript: recordWrites });
    await expect.poll(() => writes(page)).toEqual(["favorites", "history", "searchReference", "searchLyrics", "service", "projectorMonitor"]);
    const { history, ...switches } = await app().stored(page);
    expect(switches).toEqual({ favorites: "[1,4]", searchReference: "true", searchLyrics: "true", service: "[]", projectorMonitor: "null" });
    // The default history's bare ids, stamped as they were converted at start.
    const entries = JSON.parse(history!) as { id: number; timestamp: number }[];
    expect(entries.map((entry) => entry.id)).toEqual([1, 3, 5]);
    for (const { timestamp } of entries) expect(timestamp - Date.UTC(2026, 11, 16, 10)).toBeGreaterThanOrEqual(0);
  });

  it("keeps a stored value it cannot read out of the way, and repairs the store", async () => {
    const page = await app().open({ stored: { favorites: "1,4", searchLyrics: "0", history: "[]" } });
    await expect.poll(() => app().stored(page)).toMatchObject({ favorites: "[1,4]", searchLyrics: "0", history: "[]" });
    await page.locator(".aside-bottom button").click();
    expect(await page.getByRole("switch", { name: "Pesquisar em versos e coro" }).getAttribute("aria-checked")).toBe("false");
  });
});

describe("search", () => {
  const app = useApp();
  const search = (page: Page) => page.getByPlaceholder("Pesquise por título ou número...");

  /** The row numbers for `query`, with the switches set as given. */
  async function find(page: Page, query: string): Promise<string[]> {
    await search(page).fill(query);
    await expect.poll(() => search(page).inputValue()).toBe(query);
    return rowNumbers(page);
  }

  it.each<{ query: string; stored: Record<string, string>; expected: string[] }>([
    // query, switches stored, expected rows
    { query: "Sombras", stored: {}, expected: ["6"] },
    { query: "Sombras", stored: { searchReference: "false" }, expected: [] },
    { query: "dissipou", stored: {}, expected: ["2"] },
    { query: "dissipou", stored: { searchLyrics: "false" }, expected: [] },
    { query: "LOUVOR DA CRIAÇÃO", stored: { searchReference: "false", searchLyrics: "false" }, expected: ["1"] },
    { query: "194", stored: { searchReference: "false", searchLyrics: "false" }, expected: ["194"] },
  ])("$query with $stored lists $expected", async ({ query, stored, expected }) => {
    const page = await app().open({ stored });
    expect(await find(page, query)).toEqual(expected);
  });

  it("shows the empty text when nothing matches and keeps the selected hymn in the reading view", async () => {
    const page = await app().open();
    expect(await find(page, "zzzz")).toEqual([]);
    expect(await page.locator(".hymn-sidebar-empty").textContent()).toBe("No hymns found.");
    expect(await page.locator(".hymn-sidebar-item.selected").count()).toBe(0);
    expect(await title(page)).toBe("Louvor da Criação");
  });

  it("narrows every section by the same query, and a switch flipped in settings applies on return", async () => {
    const page = await app().open();
    await find(page, "Graças");
    await sectionButton(page, "Favoritos").click();
    expect(await rowNumbers(page)).toEqual(["4"]);
    await page.locator(".aside-bottom button").click();
    await page.getByRole("switch", { name: "Pesquisar em versos e coro" }).click();
    await page.getByRole("button", { name: "Back to hymns" }).click();
    expect(await search(page).inputValue()).toBe("Graças");
    expect(await sectionButton(page, "Hinos").getAttribute("class")).toBe("active");
    const withoutLyrics = await rowNumbers(page);
    await page.locator(".aside-bottom button").click();
    await page.getByRole("switch", { name: "Pesquisar em versos e coro" }).click();
    await page.getByRole("button", { name: "Back to hymns" }).click();
    expect((await rowNumbers(page)).length).toBeGreaterThan(withoutLyrics.length);
  });
});

describe("sections, favourites and history", () => {
  const app = useApp();
  const start = Date.UTC(2026, 11, 16, 10);

  it("toggles a favourite from the reading view, writing only the favourites", async () => {
    const page = await app().open({ initScript: recordWrites });
    await expect.poll(() => writes(page)).toHaveLength(6);
    await rows(page).nth(1).click(); // hymn 2, which is not a favourite
    await expect.poll(() => writes(page)).toHaveLength(7); // the history
    // Found by its accessible name, which says its state as the heart's colour does.
    const favourite = page.getByRole("button", { name: "Favourite", exact: true });
    expect(await favourite.getAttribute("aria-pressed")).toBe("false");
    await favourite.click();
    await expect.poll(() => page.locator(".detail-favorite").getAttribute("class")).toBe("detail-favorite active");
    expect(await favourite.getAttribute("aria-pressed")).toBe("true");
    expect((await writes(page)).slice(7)).toEqual(["favorites"]);
    expect((await app().stored(page)).favorites).toBe("[1,4,2]");
    expect(await sectionButton(page, "Favoritos").locator("em").textContent()).toBe("3");
    await sectionButton(page, "Favoritos").click();
    expect(await rowNumbers(page)).toEqual(["1", "2", "4"]);

    // Removing the shown hymn's favourite drops its row but not the reading view.
    await page.locator(".detail-favorite").click();
    await expect.poll(() => rowNumbers(page)).toEqual(["1", "4"]);
    expect(await title(page)).toBe("Desperta, Alma, ao Novo Dia");
    await page.reload();
    await expect.poll(() => sectionButton(page, "Favoritos").locator("em").textContent()).toBe("2");
  });

  it("counts every stored favourite and shows no badge for none", async () => {
    const page = await app().open({ stored: { favorites: "[79,4,4]" } });
    expect(await sectionButton(page, "Favoritos").locator("em").textContent()).toBe("3");
    await sectionButton(page, "Favoritos").click();
    expect(await rowNumbers(page)).toEqual(["4"]);
    await rows(page).first().click();
    await page.locator(".detail-favorite").click();
    await expect.poll(() => sectionButton(page, "Favoritos").locator("em").count()).toBe(1);
    expect((await app().stored(page)).favorites).toBe("[79]");
    await page.locator(".detail-favorite").click();
    await page.reload();
    expect(await app().stored(page)).toMatchObject({ favorites: "[79,4]" });

    const empty = await app().open({ stored: { favorites: "[]" } });
    await expect.poll(() => rows(empty).count()).toBe(193);
    expect(await sectionButton(empty, "Favoritos").locator("em").count()).toBe(0);
    await sectionButton(empty, "Favoritos").click();
    expect(await empty.locator(".hymn-sidebar-empty").textContent()).toBe("No hymns found.");
  });

  it("lists the history in corpus order with labels that move with the minute clock", async () => {
    const history = [
      { id: 40, timestamp: start - 5 * 60_000 },
      { id: 7, timestamp: start - 2 * 3_600_000 },
      { id: 120, timestamp: 0 },
      { id: 3, timestamp: start - 61 * 86_400_000 },
    ];
    const page = await app().open({ clockAt: start, stored: { history: JSON.stringify(history) } });
    await sectionButton(page, "Histórico").click();
    const labels = async () =>
      Object.fromEntries(
        await rows(page).evaluateAll((buttons) =>
          buttons.map((b) => [b.querySelector("span")!.textContent, b.querySelector(".hymn-history-time")!.textContent]),
        ),
      ) as Record<string, string>;
    expect(await rowNumbers(page)).toEqual(["3", "7", "40", "120"]);
    expect(await labels()).toEqual({
      "3": "Visto há 2 meses atrás",
      "7": "Visto há 2 horas atrás",
      "40": "Visto há 5 minutos atrás",
      "120": "Visto agora",
    });

    // Opening a row stamps it now, but its tag follows the minute clock, which ticks a minute
    // after the page started (a few real seconds after `start`, while the clock still ran).
    await page.clock.pauseAt(start + 10_000);
    await rows(page).nth(1).click();
    expect(await rowNumbers(page)).toEqual(["3", "7", "40", "120"]);
    expect((await labels())["7"]).toBe("Visto agora");
    await page.clock.runFor(55_000);
    await expect.poll(async () => (await labels())["40"]).toBe("Visto há 6 minutos atrás");
    expect((await labels())["7"]).toBe("Visto agora");
    await page.clock.runFor(60_000);
    await expect.poll(async () => (await labels())["7"]).toBe("Visto há 1 minuto atrás");
    const stored = JSON.parse((await app().stored(page)).history!) as { id: number }[];
    expect(stored.map((entry) => entry.id)).toEqual([7, 40, 120, 3]);
  });

  it("keeps the list's scroll offset between hymn sections but not after settings", async () => {
    const page = await app().open({ stored: { favorites: JSON.stringify([...Array(100).keys()].map((i) => i + 1)) } });
    const list = page.locator(".hymn-sidebar-list");
    await list.evaluate((element) => (element.scrollTop = 1000));
    await sectionButton(page, "Favoritos").click();
    expect(await list.evaluate((element) => element.scrollTop)).toBe(1000);
    // A short list limits the offset.
    await sectionButton(page, "Histórico").click();
    expect(await list.evaluate((element) => element.scrollTop)).toBe(0);
    await page.locator(".aside-bottom button").click();
    await expect.poll(() => page.locator(".hymn-sidebar").count()).toBe(0);
    await page.getByRole("button", { name: "Back to hymns" }).click();
    expect(await list.evaluate((element) => element.scrollTop)).toBe(0);
  });
});
