import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useApp } from "./browser";
import { controls, present } from "./presentation-page";

const app = useApp();

const STYLE_PROPERTIES = [
  "position",
  "overflow",
  "backgroundColor",
  "color",
  "opacity",
  "cursor",
  "paddingTop",
  "paddingRight",
  "paddingBottom",
  "paddingLeft",
  "marginTop",
  "marginRight",
  "marginBottom",
  "marginLeft",
  "borderTopWidth",
  "borderTopColor",
  "borderRightWidth",
  "borderBottomWidth",
  "borderLeftWidth",
  "borderTopLeftRadius",
  "fontFamily",
  "fontSize",
  "fontWeight",
  "lineHeight",
  "objectFit",
  "flexShrink",
] as const;
type StyleProperty = (typeof STYLE_PROPERTIES)[number];

/** The box and the computed look of one element, colours written as #rrggbbaa. */
type Measured = { x: number; y: number; width: number; height: number; right: number; bottom: number } & Record<
  StyleProperty,
  string
>;

/** Measures every element matching `selector`, in document order. */
function measureAll(page: Page, selector: string): Promise<Measured[]> {
  return page.locator(selector).evaluateAll(
    (elements, properties) => {
      // Chromium writes alpha as a short decimal ("0.157"); #rrggbbaa compares exactly with the palette.
      const hex = (colour: string) => {
        const [r = 0, g = 0, b = 0, a = 1] = (colour.match(/[\d.]+/g) ?? []).map(Number);
        return "#" + [r, g, b, Math.round(a * 255)].map((n) => n.toString(16).padStart(2, "0")).join("");
      };
      return elements.map((element) => {
        const box = element.getBoundingClientRect();
        const style = getComputedStyle(element);
        const measured: Record<string, string | number> = {
          x: box.x,
          y: box.y,
          width: box.width,
          height: box.height,
          right: box.right,
          bottom: box.bottom,
        };
        for (const property of properties) {
          const value = style[property];
          measured[property] = /color/i.test(property) ? hex(value) : value;
        }
        return measured as Measured;
      });
    },
    [...STYLE_PROPERTIES],
  );
}

async function measure(page: Page, selector: string): Promise<Measured> {
  const [first] = await measureAll(page, selector);
  if (!first) throw new Error(`no element matches ${selector}`);
  return first;
}

/** Opens hymn 1 in a 1440 × 900 window and waits until nothing moves. */
async function openStill(page: Page, id?: number): Promise<void> {
  await present(page, id);
  await page.waitForFunction(() => document.getAnimations().length === 0);
}

const WHITE = "#ffffffff";
const px = (n: number) => `${n}px`;

describe("presentation look at 1440 × 900", () => {
  it("draws the three bands on the teal stage", async () => {
    const page = await app().open();
    await openStill(page);

    const cases: [string, Partial<Measured>][] = [
      [".presentation", { x: 0, y: 0, width: 1440, height: 900, position: "fixed", overflow: "hidden", backgroundColor: "#064d59ff", color: WHITE }],
      [".phead", { y: 0, height: 80, width: 1440, paddingLeft: px(42), paddingRight: px(42), paddingTop: px(0), flexShrink: "0" }],
      [".pbody", { y: 80, height: 750, overflow: "hidden", paddingTop: px(30), paddingRight: px(30), paddingBottom: px(30), paddingLeft: px(30) }],
      [".pfoot", { y: 830, height: 70, paddingLeft: px(42), paddingRight: px(42), paddingBottom: px(0), flexShrink: "0" }],
      [".pbrand img", { x: 42, y: 28.5, width: 23, height: 23, objectFit: "contain" }],
      [".lyrics", { fontSize: px(38), fontWeight: "1000", lineHeight: "51.3px", color: WHITE }],
      [".lyrics p", { marginTop: px(7), marginRight: px(7), marginBottom: px(7), marginLeft: px(7) }],
      [".controls span", { fontFamily: '"Playfair Display"', fontSize: px(12), paddingLeft: px(4), paddingRight: px(4), color: WHITE }],
    ];
    for (const [selector, expected] of cases) expect(await measure(page, selector), selector).toMatchObject(expected);

    expect(await page.locator(".pbrand img").getAttribute("alt")).toBe("");
    expect(await page.locator(".controls > *").evaluateAll((all) => all.map((item) => item.tagName))).toEqual([
      "BUTTON",
      "SPAN",
      "BUTTON",
      "BUTTON",
    ]);
    expect(await page.locator(".controls span").textContent()).toBe("Aa");
  });

  it("draws the head buttons 26 px square, 7 px apart, ending 42 px from the right edge", async () => {
    const page = await app().open();
    await openStill(page);
    const items = await measureAll(page, ".controls > *");
    const buttons = await measureAll(page, ".controls button");
    const icons = await measureAll(page, ".controls button svg");

    for (const button of buttons) {
      expect(button).toMatchObject({
        width: 26,
        height: 26,
        y: 27,
        borderTopWidth: px(1),
        borderRightWidth: px(1),
        borderBottomWidth: px(1),
        borderLeftWidth: px(1),
        borderTopColor: "#ffffff28",
        backgroundColor: "#ffffff0c",
        borderTopLeftRadius: px(5),
        color: WHITE,
      });
    }
    expect(items.at(-1)!.right).toBe(1398);
    for (let i = 1; i < items.length; i++) expect(items[i]!.x - items[i - 1]!.right, `gap before item ${i}`).toBeCloseTo(7, 3);
    // 16 px wide, the default 24 px high, centred in the 24 × 24 inside of the border.
    icons.forEach((icon, i) => {
      expect(icon).toMatchObject({ width: 16, height: 24, color: WHITE });
      expect(icon.x - buttons[i]!.x).toBe(5);
      expect(icon.y - buttons[i]!.y).toBe(1);
    });
    expect(await page.locator(".controls button").evaluateAll((all) => all.map((b) => [b.textContent, b.getAttribute("title"), b.getAttribute("aria-label")]))).toEqual([
      ["", null, "Smaller text"],
      ["", null, "Larger text"],
      ["", null, "Close presentation"],
    ]);
  });

  it("centres the lyrics block, 7 px between lines, and puts the chorus under a faint rule", async () => {
    const page = await app().open();
    await openStill(page);
    const block = await measure(page, ".lyrics");
    const lines = await measureAll(page, ".lyrics p");
    expect((block.x + block.right) / 2).toBeCloseTo(720, 0);
    expect((block.y + block.bottom) / 2).toBeCloseTo(80 + 750 / 2, 0);
    expect(lines[0]!.y - block.y).toBeCloseTo(7, 3);
    expect(block.bottom - lines.at(-1)!.bottom).toBeCloseTo(7, 3);
    for (let i = 1; i < lines.length; i++) expect(lines[i]!.y - lines[i - 1]!.bottom).toBeCloseTo(7, 3);
    // As wide as the longest line plus its margins.
    expect(block.width).toBeCloseTo(Math.max(...lines.map((line) => line.width)) + 14, 0);
    expect(block.borderTopWidth).toBe(px(0));

    await page.keyboard.press("ArrowRight");
    await page.locator(".lyrics.presentation-chorus").waitFor();
    await page.waitForFunction(() => document.getAnimations().length === 0);
    expect(await measure(page, ".lyrics.presentation-chorus")).toMatchObject({
      marginTop: px(24),
      paddingTop: px(14),
      borderTopWidth: px(1),
      borderTopColor: "#ffffff2b",
    });
    const chorus = await measure(page, ".lyrics");
    const [firstChorusLine] = await measureAll(page, ".lyrics p");
    expect(firstChorusLine!.y - chorus.y).toBeCloseTo(1 + 14 + 7, 3);
  });

  it("lays out the foot bar: Previous at the left, Next at the right, the indicators with equal space either side", async () => {
    const page = await app().open();
    await openStill(page);
    const { previous, next } = controls(page);
    await page.getByRole("button", { name: "Go to chorus after verse 1", exact: true }).click();
    const [previousBox, nextBox] = await measureAll(page, ".pfoot > button");
    const row = await measure(page, ".slide-indicators");
    const dots = await measureAll(page, ".slide-indicators button");

    expect(previousBox).toMatchObject({ x: 42, color: "#bdd1cfff", fontSize: px(11), opacity: "1", cursor: "pointer" });
    expect(nextBox).toMatchObject({ right: 1398, color: "#bdd1cfff", fontSize: px(11), opacity: "1" });
    for (const box of [previousBox!, nextBox!]) {
      expect(box.borderTopWidth).toBe(px(0));
      expect(box.backgroundColor).toBe("#00000000");
      expect((box.y + box.bottom) / 2).toBeCloseTo(865, 0);
    }
    // Layout works in 1/64 px.
    expect(row.x - previousBox!.right).toBeCloseTo(nextBox!.x - row.right, 1);
    expect((row.y + row.bottom) / 2).toBeCloseTo(865, 0);

    // The chevron, 15 px wide, 8 px from the text: before "Previous", after "Next".
    const layout = await page.locator(".pfoot > button").evaluateAll((buttons) =>
      buttons.map((button) => {
        const icon = button.querySelector("svg")!.getBoundingClientRect();
        const range = document.createRange();
        const text = [...button.childNodes].find((node) => node.nodeType === Node.TEXT_NODE)!;
        range.selectNode(text);
        const words = range.getBoundingClientRect();
        return { text: text.textContent, icon: icon.width, gap: icon.x > words.x ? icon.x - words.right : words.x - icon.right };
      }),
    );
    expect(layout).toEqual([
      { text: "Previous", icon: 15, gap: 8 },
      { text: "Next", icon: 15, gap: 8 },
    ]);

    dots.forEach((dot, i) => {
      const current = i === 1;
      expect(dot, `indicator ${i}`).toMatchObject({
        width: current ? 18 : 5,
        height: 5,
        borderTopLeftRadius: px(5),
        borderTopWidth: px(0),
        paddingLeft: px(0),
        backgroundColor: current ? WHITE : "#ffffff45",
      });
      if (i > 0) expect(dot.x - dots[i - 1]!.right).toBeCloseTo(7, 3);
    });

    await page.getByRole("button", { name: "Go to verse 1", exact: true }).click();
    expect(await measure(page, ".pfoot > button:first-child")).toMatchObject({ opacity: "0.35", cursor: "default" });
    expect(await previous.isDisabled()).toBe(true);
    expect(await next.isDisabled()).toBe(false);
  });

  it("clips a slide taller than the body equally at both ends, and never scrolls the body", async () => {
    const page = await app().open();
    // Hymn 4's first verse has eight lines: at 88 px it is far taller than the body.
    await openStill(page, 4);
    for (let i = 0; i < 13; i++) await controls(page).larger.click();
    const body = await measure(page, ".pbody");
    const block = await measure(page, ".lyrics");
    expect(block.fontSize).toBe(px(88));
    const inner = { top: body.y + 30, bottom: body.bottom - 30 };
    expect(block.height).toBeGreaterThan(body.height);
    expect(inner.top - block.y).toBeCloseTo(block.bottom - inner.bottom, 0);

    await page.mouse.move(720, 450);
    await page.mouse.wheel(0, 600);
    // PageDown and Space step to the next slide; these two keys would only scroll.
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("End");
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(await page.locator(".pbody").evaluate((pbody) => [pbody.scrollTop, pbody.scrollLeft])).toEqual([0, 0]);
    expect(await measure(page, ".lyrics")).toMatchObject({ y: block.y, bottom: block.bottom });
    // What lies beyond the body is not drawn: the top line's middle shows the head bar, not lyrics.
    expect(await page.evaluate(() => document.elementFromPoint(720, 40)?.closest(".phead") !== null)).toBe(true);
  });
});
