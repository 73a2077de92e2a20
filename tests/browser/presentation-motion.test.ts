import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useApp } from "./browser";
import { currentIndex, present, shippedHymn } from "./presentation-page";
import {
  finishAnimation,
  heldAnimations,
  holdAnimations,
  motionStyle,
  seekAnimation,
  type HeldAnimation,
} from "./presentation-timeline";

const app = useApp();
const EASE_OUT = "cubic-bezier(0, 0, 0.58, 1)";

// Hymn 1: verse 1, chorus, verse 2, chorus, verse 3, each told apart by its first line.
const hymn = shippedHymn(1);
const VERSE_1 = hymn.verses[0]![0]!;
const CHORUS = hymn.chorus[0]!;
const VERSE_2 = hymn.verses[1]![0]!;
const VERSE_3 = hymn.verses[2]![0]!;

/** "leave: No princípio…": one animation in a line that a failing test prints readably. */
const brief = (animation: HeldAnimation) => `${animation.kind}: ${animation.firstLine}`;

/** Waits until the document has started `count` animations, and returns them. */
async function animationsOnceThere(page: Page, count: number): Promise<HeldAnimation[]> {
  await expect.poll(async () => (await heldAnimations(page)).length).toBe(count);
  return heldAnimations(page);
}

/** The animations started after the opening's two, briefly. */
async function sinceOpening(page: Page): Promise<string[]> {
  return (await heldAnimations(page)).slice(2).map(brief);
}

/**
 * Records the first line of every lyrics block the body ever receives, so a test can tell which
 * slides were drawn at all.
 */
async function recordDrawnSlides(page: Page): Promise<() => Promise<string[]>> {
  await page.evaluate(() => {
    const drawn: string[] = [];
    (window as unknown as { __drawn: string[] }).__drawn = drawn;
    new MutationObserver((mutations) => {
      for (const mutation of mutations) {
        for (const node of mutation.addedNodes) {
          if (node instanceof HTMLElement && node.classList.contains("lyrics")) {
            drawn.push(node.querySelector("p")?.textContent ?? "");
          }
        }
      }
    }).observe(document.querySelector(".pbody")!, { childList: true });
  });
  return () => page.evaluate(() => (window as unknown as { __drawn: string[] }).__drawn);
}

/** Opens hymn 1 with every animation held, and plays the opening fade and entrance to their ends. */
async function openSettled(page: Page): Promise<void> {
  await holdAnimations(page);
  await present(page);
  await animationsOnceThere(page, 2);
  await finishAnimation(page, 0);
  await finishAnimation(page, 1);
  await expect.poll(async () => motionStyle(page, ".lyrics")).toEqual({ opacity: 1, shift: 0 });
}

describe("opening", () => {
  it("fades the view in over the document's grey-green ground while the first slide enters", async () => {
    const page = await app().open();
    await holdAnimations(page);
    await present(page);

    // Both start in the same frame, in no particular order.
    const opening = await animationsOnceThere(page, 2);
    const fade = opening.find((animation) => animation.kind === "fade");
    const entrance = opening.find((animation) => animation.kind === "enter");
    expect(fade).toMatchObject({
      kind: "fade",
      target: "presentation",
      duration: 300,
      easing: "cubic-bezier(0.25, 0.1, 0.35, 1)",
      keyframes: [{ opacity: "0" }, { opacity: "1" }],
    });
    expect(entrance).toMatchObject({ kind: "enter", firstLine: VERSE_1, duration: 220, easing: EASE_OUT });

    // The library has left the document, so what shows through the fading view is the ground.
    const ground = await page.evaluate(() => ({
      root: [...document.getElementById("root")!.children].map((child) => child.className),
      html: getComputedStyle(document.documentElement).backgroundColor,
      body: getComputedStyle(document.body).backgroundColor,
      rootBox: getComputedStyle(document.getElementById("root")!).backgroundColor,
    }));
    expect(ground).toEqual({
      root: ["presentation"],
      html: "rgb(232, 238, 237)",
      body: "rgba(0, 0, 0, 0)",
      rootBox: "rgba(0, 0, 0, 0)",
    });

    // [time in ms, opacity of the view: exactly 0 and 1 at the ends, strictly between midway]
    for (const [ms, low, high] of [
      [0, 0, 0],
      [150, 0.01, 0.99],
      [300, 1, 1],
    ] as const) {
      await seekAnimation(page, fade!.id, ms);
      const { opacity } = await motionStyle(page, ".presentation");
      expect(opacity, `at ${ms} ms`).toBeGreaterThanOrEqual(low);
      expect(opacity, `at ${ms} ms`).toBeLessThanOrEqual(high);
    }
  });
});

describe("a slide change", () => {
  it("plays the leave (up 16 px) to its end before the next slide enters (from 16 px below)", async () => {
    const page = await app().open();
    await openSettled(page);
    await page.keyboard.press("ArrowRight");

    const [, , leave, ...rest] = await animationsOnceThere(page, 3);
    expect(rest).toEqual([]);
    expect(leave).toMatchObject({ kind: "leave", firstLine: VERSE_1, duration: 220, easing: EASE_OUT });
    expect(leave!.keyframes.at(-1)).toEqual({ opacity: "0", transform: "translateY(-16px)" });

    // [ms into the leave, opacity, shift]: from its place up to −16 px, fading out.
    await seekAnimation(page, leave!.id, 0);
    expect(await motionStyle(page, ".lyrics")).toEqual({ opacity: 1, shift: 0 });
    await seekAnimation(page, leave!.id, 110);
    const midway = await motionStyle(page, ".lyrics");
    expect(midway.opacity).toBeGreaterThan(0);
    expect(midway.opacity).toBeLessThan(1);
    expect(midway.shift).toBeGreaterThan(-16);
    expect(midway.shift).toBeLessThan(0);
    await seekAnimation(page, leave!.id, 219.9);
    expect(await heldAnimations(page)).toHaveLength(3);
    expect(await page.locator(".pbody .lyrics").count()).toBe(1);

    await finishAnimation(page, leave!.id);
    const [, , , entrance] = await animationsOnceThere(page, 4);
    expect(entrance).toMatchObject({ kind: "enter", firstLine: CHORUS, duration: 220, easing: EASE_OUT, connected: true });
    expect((await heldAnimations(page))[leave!.id]!.connected).toBe(false);
    expect(await page.locator(".pbody .lyrics").count()).toBe(1);
    expect(await motionStyle(page, ".lyrics")).toEqual({ opacity: 0, shift: 16 });

    await seekAnimation(page, entrance!.id, 110);
    const entering = await motionStyle(page, ".lyrics");
    expect(entering.opacity).toBeGreaterThan(0);
    expect(entering.shift).toBeGreaterThan(0);
    expect(entering.shift).toBeLessThan(16);
    await finishAnimation(page, entrance!.id);
    await expect.poll(() => motionStyle(page, ".lyrics")).toEqual({ opacity: 1, shift: 0 });
  });

  it.each<[string, (page: Page) => Promise<void>, number, string]>([
    [
      "three more arrows",
      async (page) => {
        for (let i = 0; i < 3; i++) await page.keyboard.press("ArrowRight");
      },
      4,
      VERSE_3,
    ],
    [
      "an indicator, then back twice",
      async (page) => {
        await page.getByRole("button", { name: "Go to verse 3", exact: true }).click();
        await page.keyboard.press("ArrowLeft");
        await page.keyboard.press("ArrowLeft");
      },
      2,
      VERSE_2,
    ],
  ])("starts nothing for steps (%s) made while a slide leaves, and enters the slide current at the leave's end", async (_name, steps, index, firstLine) => {
    const page = await app().open();
    await openSettled(page);
    const drawn = await recordDrawnSlides(page);
    await page.keyboard.press("ArrowRight");
    const [, , leave] = await animationsOnceThere(page, 3);
    await seekAnimation(page, leave!.id, 110);

    await steps(page);
    await expect.poll(() => currentIndex(page)).toBe(index);
    expect(await sinceOpening(page)).toEqual([`leave: ${VERSE_1}`]);

    await finishAnimation(page, leave!.id);
    const started = await animationsOnceThere(page, 4);
    expect(started.map(brief).at(-1)).toBe(`enter: ${firstLine}`);
    expect(await drawn()).toEqual([firstLine]);
  });

  it("brings the leaving slide straight back, with no new entrance, when it becomes current again", async () => {
    const page = await app().open();
    await openSettled(page);
    await page.keyboard.press("ArrowRight");
    const [, , leave] = await animationsOnceThere(page, 3);
    await seekAnimation(page, leave!.id, 110);
    const leaving = await page.locator(".lyrics").elementHandle();

    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft");
    await expect.poll(() => currentIndex(page)).toBe(0);
    await expect.poll(async () => (await heldAnimations(page))[leave!.id]!.playState).toBe("idle");

    expect(await motionStyle(page, ".lyrics")).toEqual({ opacity: 1, shift: 0 });
    expect(await page.locator(".lyrics").evaluate((lyrics, earlier) => lyrics === earlier, leaving)).toBe(true);
    expect(await sinceOpening(page)).toEqual([`leave: ${VERSE_1}`]);

    // And it can leave again afterwards.
    await page.keyboard.press("ArrowRight");
    const [, , , again] = await animationsOnceThere(page, 4);
    expect(brief(again!)).toBe(`leave: ${VERSE_1}`);
  });

  it("leaves from wherever an interrupted entrance had got to", async () => {
    const page = await app().open();
    await openSettled(page);
    await page.keyboard.press("ArrowRight");
    const [, , firstLeave] = await animationsOnceThere(page, 3);
    await finishAnimation(page, firstLeave!.id);
    const [, , , entrance] = await animationsOnceThere(page, 4);
    await seekAnimation(page, entrance!.id, 110);
    const partWay = await motionStyle(page, ".lyrics");

    await page.keyboard.press("ArrowRight");
    const [, , , , leave] = await animationsOnceThere(page, 5);
    expect(brief(leave!)).toBe(`leave: ${CHORUS}`);
    const start = await motionStyle(page, ".lyrics");
    expect(start.opacity).toBeCloseTo(partWay.opacity, 2);
    expect(start.shift).toBeCloseTo(partWay.shift, 1);

    await finishAnimation(page, leave!.id);
    const started = await animationsOnceThere(page, 6);
    expect(brief(started.at(-1)!)).toBe(`enter: ${VERSE_2}`);
  });

  it.each([
    ["ArrowLeft on the first slide", 1, "ArrowLeft"],
    ["ArrowRight on a one-slide hymn", 10, "ArrowRight"],
  ])("starts nothing for %s", async (_name, id, key) => {
    const page = await app().open();
    await holdAnimations(page);
    await present(page, id);
    await animationsOnceThere(page, 2);
    await finishAnimation(page, 0);
    await finishAnimation(page, 1);

    await page.keyboard.press(key);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(await heldAnimations(page)).toHaveLength(2);
  });
});

describe("Escape during an animation", () => {
  it.each<[string, (page: Page) => Promise<void>]>([
    ["the opening fade", async () => {}],
    [
      "a leave",
      async (page) => {
        await finishAnimation(page, 0);
        await finishAnimation(page, 1);
        await page.keyboard.press("ArrowRight");
        await animationsOnceThere(page, 3);
      },
    ],
  ])("closes the view at once during %s", async (_name, midway) => {
    const page = await app().open();
    await holdAnimations(page);
    await present(page);
    await animationsOnceThere(page, 2);
    await midway(page);

    await page.keyboard.press("Escape");
    await page.locator(".shell").waitFor();
    expect(await page.locator(".presentation").count()).toBe(0);
    // Nothing the closed view had started moves on, or starts, afterwards.
    const after = await heldAnimations(page);
    for (const animation of after) await finishAnimation(page, animation.id);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(await heldAnimations(page)).toHaveLength(after.length);
  });
});
