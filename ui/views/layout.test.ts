import { describe, expect, it } from "vitest";
import { columnTemplate, resizedListWidth } from "./layout";

describe("resizedListWidth", () => {
  it.each([
    // pointer x, navigation width, window width, list width
    { x: 800, nav: 240, window: 1440, width: 560 },
    { x: 600, nav: 72, window: 1440, width: 528 },
    { x: 300, nav: 240, window: 1440, width: 220 },
    { x: -50, nav: 240, window: 1440, width: 220 },
    { x: 1430, nav: 240, window: 1440, width: 1152 },
    { x: 1200, nav: 240, window: 1080, width: 864 },
    { x: 500.75, nav: 240, window: 1440, width: 260.75 },
  ])("pointer at $x beside a $nav px sidebar in a $window px window gives $width px", ({ x, nav, window, width }) => {
    expect(resizedListWidth(x, nav, window)).toBe(width);
  });
});

describe("columnTemplate", () => {
  it.each([
    { collapsed: false, list: true, width: 260, template: "240px 260px minmax(0, 1fr)" },
    { collapsed: true, list: true, width: 260, template: "72px 260px minmax(0, 1fr)" },
    { collapsed: false, list: false, width: 500, template: "240px minmax(0, 1fr)" },
    { collapsed: true, list: true, width: 333.5, template: "72px 333.5px minmax(0, 1fr)" },
  ])("$template", ({ collapsed, list, width, template }) => {
    expect(columnTemplate(collapsed, list, width)).toBe(template);
  });
});
