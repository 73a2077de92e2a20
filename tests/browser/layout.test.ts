import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useApp } from "./browser";
import { installFakeHost } from "./fake-host";

interface Measured {
  x: number;
  y: number;
  width: number;
  height: number;
  style: Record<string, string>;
}

/** The box of the first element matching `selector`, and the computed values of `properties`. */
async function measure(page: Page, selector: string, properties: readonly string[]): Promise<Measured> {
  const found = await page.evaluate(
    ({ selector, properties }) => {
      const element = document.querySelector(selector);
      if (!element) return undefined;
      const { x, y, width, height } = element.getBoundingClientRect();
      const computed = getComputedStyle(element);
      return { x, y, width, height, style: Object.fromEntries(properties.map((p) => [p, computed.getPropertyValue(p)])) };
    },
    { selector, properties },
  );
  if (!found) throw new Error(`no element matches ${selector}`);
  return found;
}

const rgb = (hex: string): string => {
  const [r, g, b, a] = [1, 3, 5, 7].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return a === undefined || Number.isNaN(a) ? `rgb(${r}, ${g}, ${b})` : `rgba(${r}, ${g}, ${b}, ${+(a / 255).toFixed(3)})`;
};

/** Sizes and colours of the key boxes at 1440 × 900, first launch (hymn 1 selected, a favourite). */
const LIBRARY_BOXES: readonly { name: string; selector: string; box?: Partial<Record<"x" | "y" | "width" | "height", number>>; style?: Record<string, string> }[] = [
  { name: "navigation sidebar", selector: ".nav-sidebar", box: { x: 0, y: 0, width: 240, height: 900 }, style: { "background-color": rgb("#065160"), "border-right-color": rgb("#0b6874"), "padding-left": "20px" } },
  { name: "brand mark", selector: ".brandmark", box: { width: 50, height: 50 }, style: { "border-radius": "10px" } },
  { name: "brand logo", selector: ".brandmark img", box: { width: 35, height: 35 }, style: { "object-fit": "contain" } },
  { name: "collapse toggle", selector: ".sidebar-toggle", box: { width: 28, height: 28 }, style: { "background-color": rgb("#ffffff"), "border-top-color": rgb("#dfe8e6"), color: rgb("#4c6d71") } },
  { name: "active section button", selector: "nav button.active", box: { width: 199, height: 45 }, style: { "background-color": rgb("#0b6874"), color: rgb("#ffffff"), "font-size": "13px", "font-weight": "600", "border-radius": "12px" } },
  { name: "inactive section button", selector: "nav button:not(.active)", style: { "background-color": "rgba(0, 0, 0, 0)", color: rgb("#b4d4d1") } },
  { name: "section icon", selector: "nav button svg", box: { width: 18, height: 24 } },
  { name: "third section button", selector: "nav button:nth-child(3)", box: { x: 20, y: 232, width: 199, height: 45 } },
  { name: "service section button", selector: "nav button:nth-child(4)", box: { x: 20, y: 283, width: 199, height: 45 }, style: { color: rgb("#b4d4d1") } },
  { name: "count badge", selector: "nav em", style: { "background-color": rgb("#065160"), color: rgb("#ffffff"), "font-size": "10px", "font-style": "normal", "padding-left": "7px" } },
  { name: "list pane", selector: ".hymn-sidebar", box: { x: 240, width: 260, height: 900 }, style: { "background-color": rgb("#f7faf9"), "border-right-color": rgb("#e7eeec") } },
  { name: "search head", selector: ".hymn-sidebar-head", box: { height: 90 }, style: { "border-bottom-color": rgb("#e7eeec") } },
  { name: "search field", selector: ".search", box: { width: 235, height: 50 }, style: { "border-top-color": rgb("#dce6e4"), "border-radius": "50px" } },
  { name: "search icon", selector: ".search svg", box: { width: 13 }, style: { color: rgb("#789093") } },
  { name: "search input", selector: ".search input", style: { "font-size": "12px", color: rgb("#234349"), "outline-style": "none" } },
  { name: "selected row", selector: ".hymn-sidebar-item.selected", box: { x: 240, width: 259 }, style: { "background-color": rgb("#e7f1ef"), color: rgb("#234349"), "border-bottom-color": rgb("#e7eeec") } },
  { name: "number chip", selector: ".hymn-sidebar-item > span", box: { x: 252, width: 29, height: 25 }, style: { "background-color": rgb("#e5f0ee"), color: rgb("#789699"), "font-size": "11px", "font-weight": "700" } },
  { name: "row title", selector: ".hymn-sidebar-item b", box: { x: 296 }, style: { "font-size": "13px", "font-weight": "600", "text-overflow": "ellipsis" } },
  { name: "row category", selector: ".hymn-sidebar-item small", style: { "font-size": "10px", color: rgb("#819799") } },
  { name: "content box", selector: ".content", box: { x: 500, width: 940, height: 900 }, style: { "padding-left": "42px", "padding-top": "28px" } },
  { name: "reading view", selector: ".hymn-detail", box: { x: 542, width: 856, y: 28, height: 840 } },
  { name: "reading header", selector: ".hymn-detail-header", box: { height: 90 }, style: { "border-bottom-color": rgb("#e7eeec"), "padding-left": "42px" } },
  { name: "reading title", selector: ".hymn-detail-header h1", style: { "font-size": "32px", "font-weight": "600", color: rgb("#17363b"), "margin-top": "9px" } },
  { name: "service button", selector: ".detail-service", box: { x: 1272, y: 28, width: 38, height: 38 }, style: { "background-color": rgb("#ffffff"), color: rgb("#789093"), "border-top-color": rgb("#dfe8e6"), "border-radius": "10px" } },
  { name: "service icon", selector: ".detail-service svg", box: { width: 17, height: 17 }, style: { fill: "none" } },
  { name: "favourite button", selector: ".detail-favorite", box: { width: 38, height: 38 }, style: { "background-color": rgb("#e5f0ee"), color: rgb("#065160") } },
  { name: "favourite heart", selector: ".detail-favorite svg", box: { width: 17, height: 17 }, style: { fill: rgb("#c46d65") } },
  { name: "verse line", selector: ".hymn-verse p", style: { "font-size": "16px", "margin-bottom": "8px", color: rgb("#19363c") } },
  { name: "chorus block", selector: ".hymn-chorus", style: { "border-left-width": "2px", "border-left-color": rgb("#fbb040"), "margin-left": "10px", "padding-left": "16px" } },
  { name: "chorus label", selector: ".hymn-chorus small", style: { "font-size": "12px", "font-weight": "700", "letter-spacing": "2px", color: rgb("#fbb040") } },
  { name: "chorus line", selector: ".hymn-chorus p", style: { "font-weight": "700" } },
  { name: "footer", selector: ".hymn-detail-footer", box: { height: 65, y: 803 }, style: { "border-top-color": rgb("#e7eeec") } },
  { name: "present button", selector: ".present", box: { height: 46, x: 1398 - 0 }, style: { "background-color": rgb("#065160"), color: rgb("#ffffff"), "font-size": "10px", "border-radius": "8px" } },
  { name: "present icon", selector: ".present svg", box: { width: 14, height: 24 } },
];

/** The operator view at 1440 × 900, hymn 1 on a 1920 × 1080 projector, its chorus (slide 1) live. */
const OPERATOR_BOXES: readonly { name: string; selector: string; box?: Partial<Record<"x" | "y" | "width" | "height", number>>; style?: Record<string, string> }[] = [
  { name: "view", selector: ".operator", box: { x: 0, y: 0, width: 1440, height: 900 }, style: { "background-color": rgb("#ffffff"), color: rgb("#19363c"), "padding-left": "42px" } },
  { name: "header", selector: ".operator-header", box: { x: 42, width: 1356 }, style: { "border-bottom-color": rgb("#e7eeec") } },
  { name: "hymn number", selector: ".operator-header p", style: { "font-size": "11px", color: rgb("#789093") } },
  { name: "title", selector: ".operator-header h1", style: { "font-size": "32px", "font-weight": "600", color: rgb("#17363b") } },
  { name: "size control", selector: ".operator-size", box: { height: 38 }, style: { "border-top-color": rgb("#dfe8e6"), "border-radius": "10px" } },
  { name: "size button", selector: ".operator-size button", box: { width: 38, height: 36 }, style: { color: rgb("#789093") } },
  { name: "black toggle", selector: ".operator-black", box: { height: 38 }, style: { "background-color": rgb("#ffffff"), color: rgb("#19363c"), "border-top-color": rgb("#dfe8e6") } },
  { name: "end button", selector: ".operator-end", box: { height: 38 }, style: { "background-color": rgb("#065160"), color: rgb("#ffffff"), "border-radius": "8px", "font-size": "11px" } },
  { name: "preview", selector: ".operator-preview", box: { x: 42, width: 480, height: 270 } },
  { name: "preview stage", selector: ".operator-preview .audience-stage", box: { x: 42, width: 480, height: 270 }, style: { "background-color": rgb("#064d59") } },
  // Its size is the one fitted to the projector, checked against the size the view says is in use.
  { name: "preview lyrics", selector: ".operator-preview .lyrics", style: { "font-weight": "1000", color: rgb("#ffffff") } },
  { name: "next slide", selector: ".operator-next", box: { x: 42, width: 480 }, style: { "background-color": rgb("#f7faf9"), "border-top-color": rgb("#e7eeec") } },
  { name: "slide cards", selector: ".operator-slides", box: { x: 554, width: 844 } },
  { name: "live card", selector: ".operator-card.live", box: { height: 96 }, style: { "background-color": rgb("#e5f0ee"), "border-top-color": rgb("#065160"), "border-radius": "10px" } },
  { name: "card label", selector: ".operator-card:not(.live) b", style: { "font-size": "11px", color: rgb("#789093") } },
  { name: "chorus card", selector: ".operator-card.chorus:not(.live)", style: { "border-left-width": "2px", "border-left-color": rgb("#fbb040") } },
  { name: "card line", selector: ".operator-card span", style: { "font-size": "13px", color: rgb("#234349"), "text-overflow": "ellipsis" } },
];

describe("geometry and colours", () => {
  const app = useApp();

  it("draws the library window's key boxes at their sizes and colours", async () => {
    const page = await app().open();
    await page.locator(".hymn-sidebar-item.selected").waitFor();
    for (const { name, selector, box = {}, style = {} } of LIBRARY_BOXES) {
      const measured = await measure(page, selector, Object.keys(style));
      for (const [edge, value] of Object.entries(box)) {
        // The present button stands at the right end: compare its right edge.
        const seen = name === "present button" && edge === "x" ? measured.x + measured.width : measured[edge as keyof typeof box];
        expect(seen, `${name}: ${edge}`).toBeCloseTo(value, 0);
      }
      expect(measured.style, name).toEqual(style);
    }
  });

  it("draws the operator view's key boxes at their sizes and colours, over the hidden library", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await page.locator("button.present").click();
    await page.locator(".operator").waitFor();
    await page.keyboard.press("ArrowRight");
    // The preview is the projector's 1920 × 1080 stage at a quarter; the cards start after it and a 32 px gap.
    for (const { name, selector, box = {}, style = {} } of OPERATOR_BOXES) {
      const measured = await measure(page, selector, Object.keys(style));
      for (const [edge, value] of Object.entries(box)) expect(measured[edge as keyof typeof box], `${name}: ${edge}`).toBeCloseTo(value, 0);
      expect(measured.style, name).toEqual(style);
    }
    expect((await measure(page, ".hymn-sidebar", ["visibility"])).style.visibility).toBe("hidden");
    const inUse = await page.getByLabel("Tamanho da letra").textContent();
    expect((await measure(page, ".operator-preview .lyrics", ["font-size"])).style["font-size"]).toBe(`${inUse}px`);

    await page.keyboard.press("b");
    expect((await measure(page, ".operator-black", ["background-color", "color"])).style).toEqual({ "background-color": rgb("#000000"), color: rgb("#ffffff") });
    expect((await measure(page, ".operator-preview .audience-stage", ["background-color"])).style["background-color"]).toBe(rgb("#000000"));

    // Back in the library the projection's status (its label, then "Ecrã preto" on a line of its own)
    // sits above the settings button.
    await page.keyboard.press("Escape");
    const status = await measure(page, ".projection-status", ["background-color", "color"]);
    const settings = await measure(page, ".aside-bottom > button", []);
    expect(status).toMatchObject({ x: 20, width: 199, height: 80, style: { "background-color": rgb("#0b6874"), color: rgb("#ffffff") } });
    expect(settings.y - (status.y + status.height)).toBe(6);
  });

  it("draws the settings page and its switches", async () => {
    const page = await app().open({ stored: { searchLyrics: "false" } });
    await page.locator(".aside-bottom button").click();
    // Pressed at once: the page comes with its rows, a part that may still be on its way.
    await page.locator(".settings-page").waitFor();
    const on = await measure(page, ".settings-switch.on", ["background-color", "border-radius"]);
    const off = await measure(page, ".settings-switch:not(.on)", ["background-color"]);
    expect(on).toMatchObject({ width: 42, height: 24, style: { "border-radius": "99px" } });
    await expect.poll(async () => (await measure(page, ".settings-switch.on", ["background-color"])).style["background-color"]).toBe(rgb("#0b6874"));
    expect(off.style["background-color"]).toBe(rgb("#d6dfdd"));
    // The knob sits 3 px in from the track's left edge, or its right edge when on.
    await expect.poll(async () => (await measure(page, ".settings-switch.on span", [])).x - on.x).toBe(21);
    expect((await measure(page, ".settings-switch:not(.on) span", [])).x - off.x).toBe(3);
    expect(await page.locator(".aside-bottom button").getAttribute("class")).toBe("active");
    expect((await measure(page, ".aside-bottom button", ["background-color", "color"])).style).toEqual({
      "background-color": rgb("#e5f0ee"),
      color: rgb("#065160"),
    });
    // Two columns; the page, 860 px at most, is centred in the content box, and its heading has
    // no side padding: 240 + 42 + (1200 - 84 - 860) / 2.
    const heading = await measure(page, ".settings-header h1", ["font-size", "margin-top"]);
    expect(heading).toMatchObject({ x: 410, style: { "font-size": "32px", "margin-top": "8px" } });
  });

  it.each([
    { width: 1150, padding: "28px" },
    { width: 1151, padding: "42px" },
  ])("pads the content box by $padding at a $width px wide viewport", async ({ width, padding }) => {
    const page = await app().open({ viewport: { width, height: 800 } });
    expect((await measure(page, ".content", ["padding-left", "padding-right"])).style).toEqual({
      "padding-left": padding,
      "padding-right": padding,
    });
  });
});

describe("long titles in the reading view", () => {
  const app = useApp();

  interface HeaderSeen {
    number: string;
    titleLines: number;
    height: number;
    /** Room between the category's bottom and the header's bottom line. */
    clearance: number;
    /** How far the first lyric line stands below the header's bottom line. */
    lyricsBelow: number;
  }

  /** Opens every hymn of the list in turn and measures the reading view's header for each. */
  const everyHeader = (page: Page) =>
    page.evaluate(async () => {
      const seen: HeaderSeen[] = [];
      for (const row of document.querySelectorAll<HTMLElement>(".hymn-sidebar-item")) {
        row.click();
        // The header is measured once it shows this hymn, drawn, not in the frame of the click.
        const shown = row.querySelector("b")!.textContent;
        for (let frame = 0; frame < 60 && document.querySelector(".hymn-detail-header h1")?.textContent !== shown; frame++) {
          await new Promise((resolve) => requestAnimationFrame(resolve));
        }
        await new Promise((resolve) => requestAnimationFrame(resolve));
        const box = (selector: string) => document.querySelector(selector)!.getBoundingClientRect();
        const header = box(".hymn-detail-header");
        const title = box(".hymn-detail-header h1");
        seen.push({
          number: row.querySelector("span")!.textContent,
          // Inter's normal line height at 32 px is 38.7 px.
          titleLines: Math.round(title.height / 38.7),
          height: header.height,
          clearance: header.bottom - box(".hymn-detail-header p").bottom,
          lyricsBelow: (document.querySelector(".hymn-verse p")?.getBoundingClientRect().top ?? Infinity) - header.bottom,
        });
      }
      return seen;
    });

  /** What is wrong with one hymn's header: a one-line title in a header not 90 px high, or text over text. */
  const faults = ({ titleLines, height, clearance, lyricsBelow }: HeaderSeen): string[] => [
    ...(titleLines === 1 && height !== 90 ? [`one line in ${height} px`] : []),
    ...(titleLines > 1 && clearance < 18 ? [`category ${clearance} px from the line`] : []),
    ...(lyricsBelow < 28 ? [`lyrics ${lyricsBelow} px below the header`] : []),
  ];

  it.each([
    { width: 1440, height: 900, listWidth: 260, wrapped: 0 },
    { width: 1080, height: 700, listWidth: 260, wrapped: 50 },
    // A wider list leaves the title a third less room: some titles take three lines or more.
    { width: 1080, height: 700, listWidth: 360, wrapped: 150 },
  ])("keeps every title clear of the lyrics at $width × $height with a $listWidth px list", async ({ width, height, listWidth, wrapped }) => {
    const page = await app().open({ viewport: { width, height } });
    await expect.poll(() => page.locator(".hymn-sidebar-item").count()).toBe(193);
    if (listWidth !== 260) {
      const handle = await measure(page, ".hymn-sidebar-resizer", []);
      await page.mouse.move(handle.x + 2, 400);
      await page.mouse.down();
      await page.mouse.move(240 + listWidth, 400);
      await page.mouse.up();
      // The titles are measured at the list's final width, not while the columns still move.
      await expect.poll(async () => (await measure(page, ".hymn-sidebar", [])).width).toBe(listWidth);
    }
    const seen = await everyHeader(page);
    expect(seen).toHaveLength(193);
    expect(seen.flatMap((header) => faults(header).map((fault) => `hymn ${header.number}: ${fault}`))).toEqual([]);
    expect(seen.filter((header) => header.titleLines > 1).length).toBeGreaterThanOrEqual(wrapped);
    if (listWidth !== 260) expect(Math.max(...seen.map((header) => header.titleLines))).toBeGreaterThanOrEqual(3);
  });
});

describe("navigation sidebar", () => {
  const app = useApp();
  const toggle = (page: Page) => page.locator(".sidebar-toggle");
  const sidebarWidth = async (page: Page) => (await measure(page, ".nav-sidebar", [])).width;

  it("collapses to 72 px and expands to 240 px, naming what the toggle will do", async () => {
    const page = await app().open();
    expect(await toggle(page).getAttribute("aria-label")).toBe("Collapse navigation sidebar");
    await toggle(page).click();
    await expect.poll(() => sidebarWidth(page)).toBe(72);
    expect(await toggle(page).getAttribute("aria-label")).toBe("Expand navigation sidebar");
    expect(await page.locator(".nav-sidebar").getAttribute("class")).toBe("nav-sidebar collapsed");
    // The labels stay as accessible names; the badge and the brand name are hidden.
    await expect.poll(() => page.getByRole("button", { name: "Favoritos" }).count()).toBe(1);
    expect(await page.locator("nav em").isVisible()).toBe(false);
    await expect.poll(async () => (await measure(page, ".brand div", ["opacity"])).style.opacity).toBe("0");
    const button = await measure(page, "nav button", []);
    expect(button.width).toBe(47);
    expect(await measure(page, "nav button svg", [])).toMatchObject({ width: 18, height: 18 });
    const list = await measure(page, ".hymn-sidebar", []);
    expect([list.x, list.width]).toEqual([72, 260]);

    await toggle(page).click();
    await expect.poll(() => sidebarWidth(page)).toBe(240);
    await expect.poll(async () => (await measure(page, ".brand div", ["opacity"])).style.opacity).toBe("1");
  });

  it("animates the columns when collapsing, also in the settings section", async () => {
    const page = await app().open();
    await page.locator(".aside-bottom button").click();
    // Pressed at once: the page comes with its rows, a part that may still be on its way.
    await page.locator(".settings-page").waitFor();
    expect((await measure(page, ".shell", ["grid-template-columns"])).style["grid-template-columns"]).toBe("240px 1200px");
    await toggle(page).click();
    // Part-way through the 0.3 s transition the column is between its two widths.
    const during = await page.evaluate(() => new Promise<number>((resolve) => requestAnimationFrame(() => resolve(document.querySelector(".nav-sidebar")!.getBoundingClientRect().width))));
    expect(during).toBeGreaterThan(72);
    await expect.poll(() => sidebarWidth(page)).toBe(72);
  });
});

describe("resizing the hymn list", () => {
  const app = useApp();
  const paneWidth = async (page: Page) => (await measure(page, ".hymn-sidebar", [])).width;

  async function dragResizer(page: Page, toX: number, button: "left" | "right" = "left"): Promise<void> {
    const handle = await measure(page, ".hymn-sidebar-resizer", []);
    await page.mouse.move(handle.x + 2, 450);
    await page.mouse.down({ button });
    expect(await page.locator(".shell").getAttribute("class")).toBe("shell resizing-sidebar");
    await page.mouse.move(toX, 450);
    await page.mouse.up({ button });
    expect(await page.locator(".shell").getAttribute("class")).toBe("shell");
  }

  it("describes the resizer to assistive technology", async () => {
    const page = await app().open();
    const resizer = page.getByRole("separator", { name: "Resize hymn sidebar" });
    expect(await resizer.getAttribute("aria-orientation")).toBe("vertical");
    expect(await resizer.getAttribute("tabindex")).toBeNull();
  });

  it.each([
    { name: "follows the pointer", collapsed: false, toX: 800, width: 560 },
    { name: "stops at 220 px", collapsed: false, toX: 100, width: 220 },
    { name: "stops at 80 % of the window", collapsed: false, toX: 1430, width: 1152 },
    { name: "follows the pointer with the sidebar collapsed", collapsed: true, toX: 600, width: 528 },
  ])("$name", async ({ collapsed, toX, width }) => {
    const page = await app().open();
    if (collapsed) {
      await page.locator(".sidebar-toggle").click();
      await expect.poll(async () => (await measure(page, ".nav-sidebar", [])).width).toBe(72);
    }
    await dragResizer(page, toX);
    expect(await paneWidth(page)).toBeCloseTo(width, 3);
    // The listeners went with the drag: moving on changes nothing.
    await page.mouse.move(toX - 50, 450);
    expect(await paneWidth(page)).toBeCloseTo(width, 3);
  });

  it("starts a drag with the secondary button, and a press without a move keeps the width", async () => {
    const page = await app().open();
    const handle = await measure(page, ".hymn-sidebar-resizer", []);
    await page.mouse.move(handle.x + 2, 450);
    await page.mouse.down();
    await page.mouse.up();
    expect(await paneWidth(page)).toBe(260);
    // The release ended the drag, however soon it came: the list no longer follows the pointer.
    await page.mouse.move(700, 450);
    expect(await page.locator(".shell").getAttribute("class")).toBe("shell");
    expect(await paneWidth(page)).toBe(260);
    await dragResizer(page, 700, "right");
    expect(await paneWidth(page)).toBe(460);
  });

  it("keeps the dragged width across settings and a narrower window, but not across a reload", async () => {
    const page = await app().open();
    await dragResizer(page, 1430);
    await page.locator(".aside-bottom button").click();
    await page.getByRole("button", { name: "Back to hymns" }).click();
    expect(await paneWidth(page)).toBeCloseTo(1152, 3);
    await page.setViewportSize({ width: 1080, height: 800 });
    expect(await paneWidth(page)).toBeCloseTo(1152, 3);
    expect((await measure(page, "main", [])).width).toBe(0);
    await page.reload();
    await expect.poll(() => paneWidth(page)).toBe(260);
  });
});

describe("settings", () => {
  const app = useApp();
  const switchNamed = (page: Page, name: string) => page.getByRole("switch", { name });

  it("keeps each switch across a reload without touching the other", async () => {
    const page = await app().open();
    await page.locator(".aside-bottom button").click();
    expect(await page.locator(".settings-header h1").textContent()).toBe("Definições");
    await switchNamed(page, "Pesquisar por referência").click();
    await page.reload();
    await page.locator(".aside-bottom button").click();
    expect(await switchNamed(page, "Pesquisar por referência").getAttribute("aria-checked")).toBe("false");
    expect(await switchNamed(page, "Pesquisar em versos e coro").getAttribute("aria-checked")).toBe("true");
    expect(await app().stored(page)).toMatchObject({ searchReference: "false", searchLyrics: "true" });
    // Twice returns it, and the store, to where it was.
    await switchNamed(page, "Pesquisar por referência").click();
    expect(await switchNamed(page, "Pesquisar por referência").getAttribute("class")).toBe("settings-switch on");
    expect((await app().stored(page)).searchReference).toBe("true");
  });

  it("turns a stored switch that is not a boolean into one at its first flip", async () => {
    const page = await app().open({ stored: { searchReference: '"x"' } });
    await page.locator(".aside-bottom button").click();
    expect(await switchNamed(page, "Pesquisar por referência").getAttribute("aria-checked")).toBe("true");
    expect((await app().stored(page)).searchReference).toBe('"x"');
    await switchNamed(page, "Pesquisar por referência").click();
    expect((await app().stored(page)).searchReference).toBe("false");
  });

  it("leads back to the library from whichever section opened it", async () => {
    const page = await app().open();
    await page.locator("nav button", { hasText: "Histórico" }).click();
    await page.locator(".aside-bottom button").click();
    await page.locator(".aside-bottom button").click(); // the open section's button changes nothing
    await page.getByRole("button", { name: "Back to hymns" }).click();
    expect(await page.locator("nav button", { hasText: /^Hinos/ }).getAttribute("class")).toBe("active");
  });
});
