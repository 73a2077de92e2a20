// A library of thousands of own hymns: above 500 rows the list is drawn as a window of its rows,
// each saying its place and the list's size, that follows the scroll and the keyboard's focus.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { OwnHymnEntry } from "../../ui/host/bridge";
import { ROW_HEIGHT, WINDOW_ABOVE, WINDOW_MARGIN } from "../../ui/views/useFirstFrameRows";
import { useApp } from "./browser";
import { installFakeHost, setOwnHymns } from "./fake-host";

const app = useApp();

const COLLECTION = 193;
const search = (page: Page) => page.getByPlaceholder("Pesquise por título ou número...");
const list = (page: Page) => page.locator(".hymn-sidebar-list");

/** `count` own hymns numbered 1001 on, which the list shows after the 193 in that order. */
const ownHymns = (count: number): OwnHymnEntry[] =>
  Array.from({ length: count }, (_, i) => ({
    handle: i + 1,
    id: 0,
    file: `Hino ${i + 1}.xml`,
    modified: 0,
    duplicate: false,
    hymn: {
      identity: `00000000-0000-4000-8000-${String(i + 1).padStart(12, "0")}`,
      title: `Hino próprio ${i + 1}`,
      otherTitles: [],
      code: String(1001 + i),
      reference: "",
      parts: [{ kind: "verse" as const, name: "v1", lines: ["Cantai ao Senhor"] }],
      order: "",
      authors: [],
      copyright: "",
      ccli: "",
    },
  }));

/** The rows in the document: each one's chip, its place and the list's size as it says them. */
const drawn = (page: Page) =>
  list(page).evaluate((element) =>
    [...element.querySelectorAll<HTMLElement>(".hymn-sidebar-item")].map((row) => ({
      chip: row.querySelector("span")?.textContent ?? "",
      at: row.getAttribute("aria-posinset"),
      of: row.getAttribute("aria-setsize"),
    })),
  );

/** The row with the keyboard's focus, as `drawn` gives a row. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const row = document.activeElement?.closest(".hymn-sidebar-item");
    return row ? { chip: row.querySelector("span")?.textContent ?? "", at: row.getAttribute("aria-posinset"), of: row.getAttribute("aria-setsize") } : null;
  });

/** Whether the focused row lies within the list's box. */
const focusedInView = (page: Page) =>
  page.evaluate(() => {
    const row = document.activeElement!.getBoundingClientRect();
    const box = document.querySelector(".hymn-sidebar-list")!.getBoundingClientRect();
    return row.top >= box.top - 1 && row.bottom <= box.bottom + 1;
  });

async function openWith(count: number): Promise<Page> {
  const page = await app().open({ initScript: installFakeHost });
  await setOwnHymns(page, ownHymns(count));
  await expect.poll(() => page.locator("nav button", { hasText: /^Meus hinos/ }).locator("em").textContent()).toBe(String(count));
  return page;
}

describe("a list of thousands of rows", () => {
  it("draws the rows in view and twenty either side, each with its place among all and their number", async () => {
    const page = await openWith(5000);
    const total = COLLECTION + 5000;
    // As tall as every row: the scroll bar is the whole list's.
    await expect.poll(() => list(page).evaluate((element) => element.scrollHeight)).toBeGreaterThan((total - 1) * ROW_HEIGHT);
    const rows = await drawn(page);
    const inView = await list(page).evaluate((element, height) => Math.ceil(element.clientHeight / height), ROW_HEIGHT);
    expect(rows.length).toBeGreaterThanOrEqual(inView);
    expect(rows.length).toBeLessThanOrEqual(inView + 2 * WINDOW_MARGIN + 1);
    expect(rows.map((row) => row.at)).toEqual(rows.map((_, i) => String(i + 1)));
    expect(new Set(rows.map((row) => row.of))).toEqual(new Set([String(total)]));

    // A scroll to the middle draws what comes into view, and leaves the top.
    const middle = Math.floor(total / 2);
    await list(page).evaluate((element, top) => element.scrollTo({ top }), middle * ROW_HEIGHT);
    await expect.poll(async () => (await drawn(page)).some((row) => row.at === String(middle + 1))).toBe(true);
    const after = await drawn(page);
    expect(after.some((row) => row.at === "1")).toBe(false);
    expect(after.length).toBeLessThanOrEqual(inView + 2 * WINDOW_MARGIN + 1);
    const visible = await list(page).evaluate((element) => {
      const box = element.getBoundingClientRect();
      return [...element.querySelectorAll<HTMLElement>(".hymn-sidebar-item")]
        .filter((row) => row.getBoundingClientRect().bottom > box.top && row.getBoundingClientRect().top < box.bottom)
        .map((row) => Number(row.getAttribute("aria-posinset")));
    });
    // What the list shows where it stands is the rows of that place.
    expect(visible.length).toBeGreaterThan(5);
    expect(Math.abs(visible[0]! - (middle + 1))).toBeLessThanOrEqual(1);
  });

  it("moves with the focus: ↓ past the rows drawn, End, Home, and Enter from the search", async () => {
    const page = await openWith(5000);
    const total = COLLECTION + 5000;
    await search(page).focus();
    await page.keyboard.press("ArrowDown");
    await expect.poll(() => focused(page)).toEqual({ chip: "1", at: "1", of: String(total) });
    const steps = 2 * WINDOW_MARGIN + 30;
    for (let i = 0; i < steps; i++) {
      await page.keyboard.press("ArrowDown");
    }
    await expect.poll(async () => (await focused(page))?.at).toBe(String(steps + 1));
    expect(await focusedInView(page)).toBe(true);

    await page.keyboard.press("End");
    await expect.poll(() => focused(page)).toEqual({ chip: String(1000 + 5000), at: String(total), of: String(total) });
    expect(await focusedInView(page)).toBe(true);
    expect(await page.locator(".hymn-detail-header h1").textContent()).toBe("Hino próprio 5000");
    await page.keyboard.press("ArrowUp");
    await expect.poll(async () => (await focused(page))?.at).toBe(String(total - 1));
    await page.keyboard.press("Home");
    await expect.poll(() => focused(page)).toEqual({ chip: "1", at: "1", of: String(total) });

    // From the field, Enter on a search that leaves thousands opens the first, its row in the window.
    await search(page).fill("Hino próprio");
    await expect.poll(async () => (await drawn(page))[0]?.of).toBe("5000");
    await page.keyboard.press("Enter");
    await expect.poll(() => page.locator(".hymn-detail-header h1").textContent()).toBe("Hino próprio 1");
    await expect.poll(() => page.locator(".hymn-sidebar-item.selected").getAttribute("aria-posinset")).toBe("1");
  });

  it(`draws every row, as ever, up to ${WINDOW_ABOVE}, with no place of their own`, async () => {
    const page = await openWith(WINDOW_ABOVE - COLLECTION);
    await expect.poll(async () => (await drawn(page)).length, { timeout: 15_000 }).toBe(WINDOW_ABOVE);
    expect((await drawn(page)).every((row) => row.at === null && row.of === null)).toBe(true);
    // One more and it is a window.
    await setOwnHymns(page, ownHymns(WINDOW_ABOVE - COLLECTION + 1));
    await expect.poll(async () => (await drawn(page))[0]?.of).toBe(String(WINDOW_ABOVE + 1));
    expect((await drawn(page)).length).toBeLessThan(WINDOW_ABOVE);
  });
});
