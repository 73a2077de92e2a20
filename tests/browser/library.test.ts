import { readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { deriveHymns, parseCorpus } from "../../ui/catalogue/records";
import { listDrawn, recordWrites, useApp, writes } from "./browser";
import type { OwnHymnEntry } from "../../ui/host/bridge";
import { installFakeHost, setOwnHymns } from "./fake-host";

const rows = (page: Page) => page.locator(".hymn-sidebar-item");
const rowNumbers = (page: Page) => page.locator(".hymn-sidebar-item > span").allTextContents();
const title = (page: Page) => page.locator(".hymn-detail-header h1").textContent();
const sectionButton = (page: Page, name: string) => page.locator("nav button", { hasText: new RegExp(`^${name}`) });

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
    // The list's scroll bar stays as it was, within a row: the rows drawn in the second frame take
    // about the height their placeholder held (a line with a character from a fallback face is a
    // fraction of a pixel taller).
    expect(Math.abs(first.height - height)).toBeLessThan(60);
    expect(await page.locator(".hymn-sidebar-later").count()).toBe(0);
  });

  it("writes the kept values once, in order, after the first render", async () => {
    const page = await app().open({ clockAt: Date.UTC(2026, 11, 16, 10), initScript: recordWrites });
    await expect.poll(() => writes(page)).toEqual(["favorites", "history", "searchReference", "searchLyrics", "service", "projectorMonitor", "serviceAbsent", "usageLog"]);
    const { history, ...switches } = await app().stored(page);
    expect(switches).toEqual({ favorites: "[1,4]", searchReference: "true", searchLyrics: "true", service: "[]", projectorMonitor: "null", serviceAbsent: "[]", usageLog: "true" });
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

describe("a list that grows by many rows at once", () => {
  const app = useApp();
  const search = (page: Page) => page.getByPlaceholder("Pesquise por título ou número...");

  /** What the frame right after the search goes back to every hymn holds, and the row the focus is on. */
  interface Widened {
    rows: number;
    /** The rows from the top down to the list's bottom edge, with one more for a part-shown row. */
    fit: number;
    height: number;
    focused: string | null;
  }

  /**
   * Empties the search in one input event and, in the frame that follows it, reads the list and
   * presses `key` (if any) on its first row: a key that comes before the rest of the rows.
   */
  const widen = (page: Page, key?: string) =>
    page.evaluate(
      (key) =>
        new Promise<Widened>((resolve) => {
          const field = document.querySelector<HTMLInputElement>(".search input")!;
          field.value = "";
          field.dispatchEvent(new Event("input", { bubbles: true }));
          // Queued before the view's own callbacks for that frame, which come with its render.
          requestAnimationFrame(() => {
            const list = document.querySelector<HTMLElement>(".hymn-sidebar-list")!;
            const rows = list.querySelectorAll<HTMLElement>(".hymn-sidebar-item");
            if (key) {
              rows[0]!.focus();
              rows[0]!.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true }));
            }
            resolve({
              rows: rows.length,
              fit: Math.ceil((list.scrollTop + list.clientHeight) / 60.5) + 1,
              height: list.scrollHeight,
              focused: document.activeElement?.querySelector("span")?.textContent ?? null,
            });
          });
        }),
      key,
    );
  const listHeight = (page: Page) => page.locator(".hymn-sidebar-list").evaluate((list) => list.scrollHeight);

  it("draws the rows that fit in the frame after a widening key, in a list already as tall as all, and the rest after it", async () => {
    const page = await app().open();
    await expect.poll(() => rows(page).count()).toBe(193);
    const full = await listHeight(page);
    await search(page).fill("Sombras");
    await expect.poll(() => rowNumbers(page)).toEqual(["6"]);

    const first = await widen(page);
    expect(first.rows).toBe(first.fit);
    expect(first.rows).toBeLessThan(20);
    // Within a row of the full list's height: the scroll bar does not move as the rest come.
    expect(Math.abs(first.height - full)).toBeLessThan(60);
    await expect.poll(() => rows(page).count()).toBe(193);
    expect(await page.locator(".hymn-sidebar-later").count()).toBe(0);
    expect(Math.abs((await listHeight(page)) - full)).toBeLessThan(1);
    const numbers = await rowNumbers(page);
    expect([numbers[0], numbers.at(-1)]).toEqual(["1", "194"]);
  });

  it("takes End, pressed before the rest of the rows are drawn, to the list's last hymn", async () => {
    const page = await app().open();
    await expect.poll(() => rows(page).count()).toBe(193);
    await search(page).fill("Sombras");
    await expect.poll(() => rowNumbers(page)).toEqual(["6"]);

    const first = await widen(page, "End");
    expect(first.rows).toBeLessThan(20);
    await expect.poll(() => page.locator(".hymn-sidebar-item.selected > span").allTextContents()).toEqual(["194"]);
    await expect.poll(() => page.evaluate(() => document.activeElement?.querySelector("span")?.textContent)).toBe("194");
    const shown = await page.locator(".hymn-sidebar-item.selected").evaluate((row) => {
      const list = row.closest(".hymn-sidebar-list")!.getBoundingClientRect();
      const box = row.getBoundingClientRect();
      return box.top >= list.top && box.bottom <= list.bottom + 1;
    });
    expect(shown).toBe(true);
    await expect.poll(() => rows(page).count()).toBe(193);
    // ↑ from there goes to the row before it, as in a list drawn whole.
    await page.keyboard.press("ArrowUp");
    await expect.poll(() => page.locator(".hymn-sidebar-item.selected > span").allTextContents()).toEqual(["193"]);
  });
});

describe("search", () => {
  const app = useApp();
  const search = (page: Page) => page.getByPlaceholder("Pesquise por título ou número...");

  /** The row numbers for `query`, with the switches set as given. */
  async function find(page: Page, query: string): Promise<string[]> {
    await search(page).fill(query);
    await expect.poll(() => search(page).inputValue()).toBe(query);
    await listDrawn(page);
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
    // A list drawn anew draws the rows in view first and the rest over the frames after.
    await listDrawn(page);
    const withoutLyrics = await rowNumbers(page);
    await page.locator(".aside-bottom button").click();
    await page.getByRole("switch", { name: "Pesquisar em versos e coro" }).click();
    await page.getByRole("button", { name: "Back to hymns" }).click();
    await listDrawn(page);
    expect((await rowNumbers(page)).length).toBeGreaterThan(withoutLyrics.length);
  });
});

describe("what the query hides", () => {
  const app = useApp();
  const search = (page: Page) => page.getByPlaceholder("Pesquise por título ou número...");
  const note = (page: Page) => page.locator(".hymn-sidebar-hidden");

  /** An own hymn of the fake host's folder, with the code the list shows. */
  const ownEntry = (handle: number, code: string, title: string): OwnHymnEntry => ({
    handle,
    id: 0,
    file: `${title}.xml`,
    modified: 0,
    duplicate: false,
    hymn: {
      identity: `00000000-0000-4000-8000-00000000000${handle}`,
      title,
      otherTitles: [],
      code,
      reference: "",
      parts: [{ kind: "verse", name: "v1", lines: [title] }],
      order: "",
      authors: [],
      copyright: "",
      ccli: "",
    },
  });

  it.each<{ section: string; stored: Record<string, string>; own?: OwnHymnEntry[]; rows: string[]; says: string }>([
    { section: "Favoritos", stored: { favorites: "[1,12,4]" }, rows: ["12"], says: "2 hinos escondidos pela pesquisa «12»" },
    { section: "Histórico", stored: { history: "[12,112]" }, rows: ["12", "112"], says: "" },
    { section: "Histórico", stored: { history: "[12,3]" }, rows: ["12"], says: "1 hino escondido pela pesquisa «12»" },
    { section: "Culto", stored: { service: "[5,12,7,8,9]" }, rows: ["12"], says: "4 hinos escondidos pela pesquisa «12»" },
    {
      section: "Meus hinos",
      stored: {},
      own: [ownEntry(1, "12", "Doze cestos"), ownEntry(2, "S3", "Rio da vida"), ownEntry(3, "S4", "Luz do mundo")],
      rows: ["12"],
      says: "2 hinos escondidos pela pesquisa «12»",
    },
    // The collection's list is the search itself: nothing to say of what it leaves out.
    { section: "Hinos", stored: {}, rows: [], says: "" },
  ])("$section: says $says under the rows", async ({ section, stored, own, rows: expected, says }) => {
    const page = await app().open({ stored: { ...stored, searchReference: "false", searchLyrics: "false" }, ...(own && { initScript: installFakeHost }) });
    if (own) await setOwnHymns(page, own);
    await sectionButton(page, section).click();
    await search(page).fill("12");
    if (expected.length > 0) await expect.poll(() => rowNumbers(page)).toEqual(expected);
    else await expect.poll(() => rowNumbers(page).then((numbers) => numbers[0])).toBe("12");
    expect(await note(page).count()).toBe(says === "" ? 0 : 1);
    if (says === "") return;
    expect(await note(page).locator("span").textContent()).toBe(says);
    await note(page).getByRole("button", { name: "Limpar pesquisa" }).click();
    expect(await search(page).inputValue()).toBe("");
    await expect.poll(() => note(page).count()).toBe(0);
    expect((await rowNumbers(page)).length).toBe(expected.length + Number(/^\d+/.exec(says)![0]));
  });

  it("stands beside \"No hymns found.\" when the query hides every hymn of the section", async () => {
    const page = await app().open({ stored: { service: "[5,7]" } });
    await sectionButton(page, "Culto").click();
    await search(page).fill("zzzz");
    await expect.poll(() => page.locator(".hymn-sidebar-list p").allTextContents()).toEqual([
      "No hymns found.",
      "2 hinos escondidos pela pesquisa «zzzz»Limpar pesquisa",
    ]);
    expect(await page.locator(".service-bar span").textContent()).toBe("2 hinos");
  });
});

describe("sections, favourites and history", () => {
  const app = useApp();
  const start = Date.UTC(2026, 11, 16, 10);

  it("toggles a favourite from the reading view, writing only the favourites", async () => {
    const page = await app().open({ initScript: recordWrites });
    await expect.poll(() => writes(page)).toHaveLength(8);
    await rows(page).nth(1).click(); // hymn 2, which is not a favourite
    await expect.poll(() => writes(page)).toHaveLength(9); // the history
    // Found by its accessible name, which says its state as the heart's colour does.
    const favourite = page.getByRole("button", { name: "Favourite", exact: true });
    expect(await favourite.getAttribute("aria-pressed")).toBe("false");
    await favourite.click();
    await expect.poll(() => page.locator(".detail-favorite").getAttribute("class")).toBe("detail-favorite active");
    expect(await favourite.getAttribute("aria-pressed")).toBe("true");
    expect((await writes(page)).slice(9)).toEqual(["favorites"]);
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

describe("finding a hymn from the keyboard", () => {
  const app = useApp();
  const search = (page: Page) => page.getByPlaceholder("Pesquise por título ou número...");
  const selected = (page: Page) => page.locator(".hymn-sidebar-item.selected > span").allTextContents();
  /** The number of the row that has the focus, or null when the focus is elsewhere. */
  const focusedRow = (page: Page) =>
    page.evaluate(() => (document.activeElement?.matches(".hymn-sidebar-item") ? document.activeElement.querySelector("span")!.textContent : null));
  const searchFocused = (page: Page) => search(page).evaluate((input) => input === document.activeElement);
  const historyIds = async (page: Page) => (JSON.parse((await app().stored(page)).history ?? "[]") as { id: number }[]).map((entry) => entry.id);

  it.each<{ name: string; query: string; firstRow: string | undefined; opens: string; heading: string }>([
    { name: "the hymn of that number, not the first row", query: "5", firstRow: "3", opens: "5", heading: "O Senhor Cuida de Mim" },
    { name: "the number with blanks around it", query: " 42 ", firstRow: "19", opens: "42", heading: "" },
    { name: "the first row when no hymn has that number", query: "Sombras", firstRow: "6", opens: "6", heading: "" },
  ])("opens with Enter $name", async ({ query, firstRow, opens, heading }) => {
    const page = await app().open();
    await search(page).fill(query);
    await expect.poll(() => rowNumbers(page).then((numbers) => numbers[0])).toBe(firstRow);
    await search(page).press("Enter");
    await expect.poll(() => selected(page)).toEqual([opens]);
    if (heading) expect(await title(page)).toBe(heading);
    // Opened, so recorded; the field keeps what was typed, selected so that the next number replaces it.
    await expect.poll(() => historyIds(page)).toEqual([Number(opens), ...[1, 3, 5].filter((id) => id !== Number(opens))]);
    expect(await search(page).inputValue()).toBe(query);
    expect(await search(page).evaluate((input: HTMLInputElement) => [input.selectionStart, input.selectionEnd])).toEqual([0, query.length]);
    await page.keyboard.type("7");
    expect(await search(page).inputValue()).toBe("7");
  });

  it("does nothing on Enter when nothing is listed", async () => {
    const page = await app().open();
    await search(page).fill("zzzz");
    await search(page).press("Enter");
    expect(await title(page)).toBe("Louvor da Criação");
    await expect.poll(() => historyIds(page)).toEqual([1, 3, 5]);
  });

  it("moves through the list with ↓ ↑ Home End, showing each hymn in view and recording only what is opened", async () => {
    const page = await app().open();
    await expect.poll(() => rows(page).count()).toBe(193);
    await search(page).focus();
    await page.keyboard.press("ArrowDown");
    expect([await focusedRow(page), await selected(page)]).toEqual(["1", ["1"]]);
    for (let i = 0; i < 3; i++) await page.keyboard.press("ArrowDown");
    expect([await focusedRow(page), await selected(page)]).toEqual(["4", ["4"]]);
    expect(await title(page)).toBe("Graças pelo Pão de Cada Dia");

    // End and Home scroll the list as far as the row needs, and no further.
    const inView = () =>
      page.evaluate(() => {
        const list = document.querySelector(".hymn-sidebar-list")!.getBoundingClientRect();
        const row = document.querySelector(".hymn-sidebar-item.selected")!.getBoundingClientRect();
        return row.top >= list.top && row.bottom <= list.bottom + 0.5;
      });
    const scrollTop = () => page.locator(".hymn-sidebar-list").evaluate((list) => list.scrollTop);
    await page.keyboard.press("End");
    expect([await focusedRow(page), await selected(page), await inView()]).toEqual(["194", ["194"], true]);
    const atEnd = await scrollTop();
    expect(atEnd).toBeGreaterThan(10_000);
    await page.keyboard.press("ArrowDown"); // stays on the last row
    expect(await focusedRow(page)).toBe("194");
    await page.keyboard.press("ArrowUp");
    expect([await focusedRow(page), await inView(), await scrollTop()]).toEqual(["193", true, atEnd]);
    await page.keyboard.press("Home");
    expect([await focusedRow(page), await selected(page), await inView(), await scrollTop()]).toEqual(["1", ["1"], true, 0]);
    // Running through the list wrote nothing to the history.
    expect(await historyIds(page)).toEqual([1, 3, 5]);

    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    await expect.poll(() => historyIds(page)).toEqual([2, 1, 3, 5]);
    // ↑ from the first row goes back to the field.
    await page.keyboard.press("Home");
    await page.keyboard.press("ArrowUp");
    expect(await searchFocused(page)).toBe(true);
  });

  it("records a hymn reached by the arrows when it is presented", async () => {
    const page = await app().open();
    await search(page).fill("Sombras");
    await search(page).press("ArrowDown");
    expect(await selected(page)).toEqual(["6"]);
    await expect.poll(() => historyIds(page)).toEqual([1, 3, 5]);
    await page.locator("button.present").click();
    await expect.poll(() => historyIds(page)).toEqual([6, 1, 3, 5]);
  });

  it("moves the selection within a section's own list", async () => {
    const page = await app().open({ stored: { favorites: "[4,9,30]" } });
    await sectionButton(page, "Favoritos").click();
    await search(page).focus();
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("End");
    expect([await focusedRow(page), await selected(page)]).toEqual(["30", ["30"]]);
    await page.keyboard.press("ArrowUp");
    expect(await selected(page)).toEqual(["9"]);
  });

  it("types a letter or digit into the search from wherever the focus is, but not with Ctrl, Alt or Meta", async () => {
    const page = await app().open();
    await rows(page).nth(2).click(); // the focus is on a row
    await page.keyboard.press("Control+g");
    await page.keyboard.press("Alt+g");
    expect(await search(page).inputValue()).toBe("");
    await page.keyboard.type("grac");
    expect(await search(page).inputValue()).toBe("grac");
    expect(await searchFocused(page)).toBe(true);
    expect(await search(page).evaluate((input: HTMLInputElement) => input.selectionStart)).toBe(4);
    expect(await rowNumbers(page)).toContain("4"); // "Graças pelo Pão de Cada Dia"

    // Keys that are neither letters nor digits are left alone.
    await page.locator(".detail-favorite").focus();
    await page.keyboard.press("Space");
    await page.keyboard.press("-");
    expect(await search(page).inputValue()).toBe("grac");
    // A key of a Portuguese keyboard, which the US layout of the test's keyboard lacks.
    await page.locator(".detail-favorite").focus();
    await page.evaluate(() => document.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { key: "ç", bubbles: true, cancelable: true })));
    expect(await search(page).inputValue()).toBe("gracç");

    // Escape in the field clears it, and the whole list comes back.
    await page.keyboard.press("Escape");
    expect(await search(page).inputValue()).toBe("");
    await expect.poll(() => rows(page).count()).toBe(193);
  });

  it.each<{ name: string; between: (page: Page) => Promise<void>; typed: string; expected: string }>([
    {
      name: "after a hymn was opened with Enter and the presentation closed",
      between: async (page) => {
        await page.locator("button.present").click();
        await page.locator(".presentation").waitFor();
        await page.keyboard.press("Escape");
        await search(page).waitFor();
      },
      typed: "5",
      expected: "5",
    },
    { name: "after a press on the heart", between: (page) => page.locator(".detail-favorite").click(), typed: "5", expected: "5" },
    { name: "after a press on a section", between: (page) => sectionButton(page, "Favoritos").click(), typed: "g", expected: "g" },
    { name: "but not after a click in the field, which keeps its text to edit", between: (page) => search(page).click(), typed: "5", expected: "125" },
  ])("starts a new search $name", async ({ between, typed, expected }) => {
    const page = await app().open();
    await rows(page).nth(3).click();
    await page.keyboard.type("12");
    await page.keyboard.press("Enter");
    await expect.poll(() => selected(page)).toEqual(["12"]);
    await between(page);
    await page.keyboard.type(typed);
    await expect.poll(() => search(page).inputValue()).toBe(expected);
    if (expected === "5") {
      await page.keyboard.press("Enter");
      await expect.poll(() => title(page)).toBe("O Senhor Cuida de Mim");
    }
  });

  it("selects the field's text when the focus comes back other than by a click in it", async () => {
    const page = await app().open();
    await search(page).fill("graça");
    await search(page).press("ArrowDown");
    expect(await searchFocused(page)).toBe(false);
    await page.keyboard.press("ArrowUp");
    expect(await search(page).evaluate((input: HTMLInputElement) => [input.selectionStart, input.selectionEnd])).toEqual([0, 5]);
    await page.keyboard.press("Tab");
    await page.keyboard.press("Shift+Tab");
    expect(await search(page).evaluate((input: HTMLInputElement) => [input.selectionStart, input.selectionEnd])).toEqual([0, 5]);
  });

  it("closes what is open on Escape first, and only then empties the search, from anywhere in the library", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await sectionButton(page, "Meus hinos").click();
    await search(page).fill("rio");
    await page.getByRole("button", { name: "Importar…" }).click();
    await page.getByRole("menu").waitFor();
    await page.keyboard.press("Escape");
    expect(await page.getByRole("menu").count()).toBe(0);
    expect(await search(page).inputValue()).toBe("rio");
    // The focus is on "Importar…", not in the field.
    expect(await searchFocused(page)).toBe(false);
    await page.keyboard.press("Escape");
    expect(await search(page).inputValue()).toBe("");
  });

  it("types nothing into the search while the presentation or the operator view is shown", async () => {
    const single = await app().open();
    await single.locator("button.present").click();
    await single.locator(".presentation").waitFor();
    await single.keyboard.type("g");
    await single.keyboard.press("Escape");
    await search(single).waitFor();
    expect(await search(single).inputValue()).toBe("");

    const operated = await app().open({ initScript: installFakeHost });
    await operated.locator("button.present").click();
    await operated.locator(".operator").waitFor();
    await operated.keyboard.type("g");
    await operated.keyboard.press("Escape");
    await expect.poll(() => operated.locator(".operator").count()).toBe(0);
    expect(await search(operated).inputValue()).toBe("");
  });
});

describe("search with accents and case folded", () => {
  const app = useApp();
  const search = (page: Page) => page.getByPlaceholder("Pesquise por título ou número...");
  const shipped = deriveHymns(parseCorpus(readFileSync(new URL("../../data/hymns.json", import.meta.url), "utf8")));

  /** The numbers the rule before folding lists for `query`, both switches on: case folded, accents compared. */
  const accentSensitive = (query: string) => {
    const needle = query.toLowerCase();
    const has = (text: string) => text.toLowerCase().includes(needle);
    return shipped.filter((h) => has(h.title) || h.number.includes(needle) || has(h.category) || h.lyrics.some(has)).map((h) => h.number);
  };

  it.each<[plain: string, accented: string]>([
    ["graca", "graça"],
    ["CORACAO", "coração"],
    ["nao", "não"],
    ["ceu", "Céu"],
    ["MAOS", "mãos"],
    ["estacoes do ano", "Estações do Ano"],
    ["irmaos", "Irmãos"],
  ])("%j lists what %j lists, and all that either found before", async (plain, accented) => {
    const page = await app().open();
    const listed = async (query: string) => {
      await search(page).fill(query);
      await expect.poll(() => search(page).inputValue()).toBe(query);
      await listDrawn(page);
      return rowNumbers(page);
    };
    const withAccents = await listed(accented);
    const withoutAccents = await listed(plain);
    expect(withoutAccents).toEqual(withAccents);
    expect(withAccents).toEqual(expect.arrayContaining([...accentSensitive(accented), ...accentSensitive(plain)]));
    expect(withAccents.length).toBeGreaterThan(0);
    // Collection order.
    expect(withAccents.map(Number)).toEqual(withAccents.map(Number).sort((a, b) => a - b));
  });
});
