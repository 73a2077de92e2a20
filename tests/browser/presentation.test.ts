import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useApp } from "./browser";
import { controls, currentIndex, lyricSize, present, shippedHymn, shownLines } from "./presentation-page";

const app = useApp();

/** The keydown listeners on the window, counted by the browser's own inspector. */
async function windowKeydownListeners(page: Page): Promise<number> {
  const session = await page.context().newCDPSession(page);
  try {
    const { result } = await session.send("Runtime.evaluate", { expression: "window" });
    const { listeners } = await session.send("DOMDebugger.getEventListeners", { objectId: result.objectId! });
    return listeners.filter((listener) => listener.type === "keydown").length;
  } finally {
    await session.detach();
  }
}

/**
 * Records, for every keydown, whether its default action had been prevented by the time it
 * reached a window listener added after the view's own.
 */
async function recordKeys(page: Page): Promise<() => Promise<[string, boolean][]>> {
  await page.evaluate(() => {
    const seen: [string, boolean][] = [];
    (window as unknown as { __keys: typeof seen }).__keys = seen;
    window.addEventListener("keydown", (event) => seen.push([event.key, event.defaultPrevented]));
  });
  return () => page.evaluate(() => (window as unknown as { __keys: [string, boolean][] }).__keys.splice(0));
}

describe("keyboard", () => {
  it("steps with the arrows, PageDown, PageUp and Space and closes with Escape, preventing only those keys' default, also at the bounds", async () => {
    const page = await app().open();
    await present(page);
    const keys = await recordKeys(page);

    // [keys pressed, the key value of the last event, current index after it, default prevented]
    const steps: [string, string, number, boolean][] = [
      ["ArrowLeft", "ArrowLeft", 0, true],
      ["ArrowRight", "ArrowRight", 1, true],
      ["Shift+ArrowRight", "ArrowRight", 2, true],
      ["Control+ArrowLeft", "ArrowLeft", 1, true],
      ["ArrowRight", "ArrowRight", 2, true],
      ["a", "a", 2, false],
      ["ArrowUp", "ArrowUp", 2, false],
      ["ArrowDown", "ArrowDown", 2, false],
      ["Home", "Home", 2, false],
      ["Enter", "Enter", 2, false],
      ["Tab", "Tab", 2, false],
      // What a presenter remote sends.
      ["PageDown", "PageDown", 3, true],
      ["PageUp", "PageUp", 2, true],
      ["Space", " ", 3, true],
      ["ArrowRight", "ArrowRight", 4, true],
      ["ArrowRight", "ArrowRight", 4, true],
      ["PageDown", "PageDown", 4, true],
      ["ArrowLeft", "ArrowLeft", 3, true],
    ];
    for (const [press, key, index, prevented] of steps) {
      await page.keyboard.press(press);
      await expect.poll(() => currentIndex(page), { message: `index after ${press}` }).toBe(index);
      // A modifier's own keydown comes first and is left alone like any other key.
      const seen = await keys();
      expect(seen.at(-1), press).toEqual([key, prevented]);
      expect(seen.slice(0, -1).filter(([, wasPrevented]) => wasPrevented), press).toEqual([]);
    }

    await page.keyboard.press("Escape");
    await expect.poll(() => page.locator(".presentation").count()).toBe(0);
    expect(await keys()).toEqual([["Escape", true]]);
  });

  it("steps once per repeat of a held arrow", async () => {
    const page = await app().open();
    await present(page);
    for (let i = 0; i < 3; i++) await page.keyboard.down("ArrowRight");
    await page.keyboard.up("ArrowRight");
    await expect.poll(() => currentIndex(page)).toBe(3);
  });

  it("listens with one window keydown listener while shown, and none after", async () => {
    const page = await app().open();
    const before = await windowKeydownListeners(page);
    await present(page);
    expect(await windowKeydownListeners(page)).toBe(before + 1);

    // Redraws from stepping and resizing reuse the listener rather than adding another.
    await page.keyboard.press("ArrowRight");
    await controls(page).larger.click();
    await expect.poll(() => lyricSize(page)).toBe(42);
    expect(await windowKeydownListeners(page)).toBe(before + 1);

    await controls(page).close.click();
    await page.locator(".shell").waitFor();
    expect(await windowKeydownListeners(page)).toBe(before);
  });
});

describe("the chorus and verse keys", () => {
  const labels = (page: Page) => page.locator(".slide-indicators button").evaluateAll((dots) => dots.map((dot) => dot.getAttribute("aria-label")));

  it("C goes to the chorus after the verse, and on the last verse adds one with its dot; 1 to 9 show that verse", async () => {
    const page = await app().open();
    await present(page);
    const hymn = shippedHymn(1);
    const keys = await recordKeys(page);
    const { previous, next } = controls(page);

    // [key, current index, lines shown, number of dots]; hymn 1: verse 1, chorus, verse 2, chorus, verse 3.
    const steps: [string, number, readonly string[], number][] = [
      ["3", 4, hymn.verses[2]!, 5],
      ["c", 5, hymn.chorus, 6],
      // The added chorus ends the hymn, as the last verse did.
      ["ArrowRight", 5, hymn.chorus, 6],
      ["c", 5, hymn.chorus, 6],
      ["ArrowLeft", 4, hymn.verses[2]!, 6],
      ["1", 0, hymn.verses[0]!, 6],
      ["C", 1, hymn.chorus, 6],
      ["c", 1, hymn.chorus, 6],
      ["2", 2, hymn.verses[1]!, 6],
      ["c", 3, hymn.chorus, 6],
      ["4", 3, hymn.chorus, 6],
      ["0", 3, hymn.chorus, 6],
    ];
    for (const [key, index, lines, dots] of steps) {
      await page.keyboard.press(key);
      await expect.poll(() => currentIndex(page), { message: `index after ${key}` }).toBe(index);
      await expect.poll(() => shownLines(page), { message: `lines after ${key}` }).toEqual(lines);
      expect(await page.locator(".slide-indicators button").count(), key).toBe(dots);
      expect((await keys()).at(-1), key).toEqual([key, key !== "0"]);
    }
    expect((await labels(page)).at(-1)).toBe("Go to chorus after verse 3");
    await page.getByRole("button", { name: "Go to chorus after verse 3", exact: true }).click();
    await expect.poll(() => currentIndex(page)).toBe(5);
    expect(await page.locator(".lyrics.presentation-chorus").count()).toBe(1);
    expect([await previous.isDisabled(), await next.isDisabled()]).toEqual([false, true]);

    // The added chorus lasts for this presentation of the hymn only.
    await page.keyboard.press("Escape");
    await present(page);
    expect(await page.locator(".slide-indicators button").count()).toBe(5);
  });

  it("ignores C in a hymn without a chorus, and reaches verses past the ninth by the arrows only", async () => {
    const page = await app().open();
    await present(page, 131);
    const hymn = shippedHymn(131);
    expect([hymn.chorus.length, hymn.verses.length]).toEqual([0, 11]);

    await page.keyboard.press("9");
    await expect.poll(() => shownLines(page)).toEqual([...hymn.verses[8]!]);
    expect(await currentIndex(page)).toBe(8);
    await page.keyboard.press("c");
    await page.keyboard.press("0");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => currentIndex(page)).toBe(10);
    await expect.poll(() => shownLines(page)).toEqual([...hymn.verses[10]!]);
    expect(await page.locator(".slide-indicators button").count()).toBe(11);
  });

  it("goes on from the added chorus into the next hymn of the order, and drops it on leaving the hymn", async () => {
    const page = await app().open({ stored: { service: "[1, 2]" } });
    await present(page);
    await page.keyboard.press("3");
    await page.keyboard.press("c");
    await expect.poll(() => currentIndex(page)).toBe(5);
    expect(await controls(page).next.isDisabled()).toBe(false);

    await page.keyboard.press("ArrowRight");
    await expect.poll(() => shownLines(page)).toEqual([...shippedHymn(2).verses[0]!]);
    expect(await currentIndex(page)).toBe(0);
    await page.keyboard.press("ArrowLeft");
    await expect.poll(() => shownLines(page)).toEqual([...shippedHymn(1).verses[2]!]);
    expect(await labels(page)).toHaveLength(5);
    expect(await currentIndex(page)).toBe(4);
  });
});

describe("foot bar and slide indicators", () => {
  it("labels one indicator per slide and goes to the slide clicked; Previous and Next disable at the ends", async () => {
    const page = await app().open();
    await present(page);
    const { previous, next } = controls(page);
    const dots = page.locator(".slide-indicators button");

    expect(await dots.evaluateAll((all) => all.map((dot) => dot.getAttribute("aria-label")))).toEqual([
      "Go to verse 1",
      "Go to chorus after verse 1",
      "Go to verse 2",
      "Go to chorus after verse 2",
      "Go to verse 3",
    ]);

    // [indicator clicked, index, Previous disabled, Next disabled]
    const clicks: [string, number, boolean, boolean][] = [
      ["Go to chorus after verse 2", 3, false, false],
      ["Go to verse 3", 4, false, true],
      ["Go to verse 1", 0, true, false],
      ["Go to verse 1", 0, true, false],
    ];
    for (const [label, index, previousDisabled, nextDisabled] of clicks) {
      await page.getByRole("button", { name: label, exact: true }).click();
      await expect.poll(() => currentIndex(page), { message: label }).toBe(index);
      expect([await previous.isDisabled(), await next.isDisabled()], label).toEqual([previousDisabled, nextDisabled]);
    }

    await next.click();
    await next.click();
    await expect.poll(() => currentIndex(page)).toBe(2);
    await previous.click();
    await expect.poll(() => currentIndex(page)).toBe(1);
  });

  it("shows one slide for a hymn of one verse and no chorus, with both buttons disabled and the arrows inert", async () => {
    const page = await app().open();
    await present(page, 10);
    const { previous, next } = controls(page);
    await expect.poll(() => shownLines(page)).toEqual([...shippedHymn(10).verses[0]!]);

    expect(await page.locator(".slide-indicators button").count()).toBe(1);
    expect(await currentIndex(page)).toBe(0);
    expect([await previous.isDisabled(), await next.isDisabled()]).toEqual([true, true]);

    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowLeft");
    expect(await currentIndex(page)).toBe(0);
    expect(await shownLines(page)).toEqual([...shippedHymn(10).verses[0]!]);
  });

  it("shows the verse and then the chorus of a hymn of one verse and a chorus", async () => {
    const page = await app().open();
    await present(page, 75);
    const hymn = shippedHymn(75);
    const { previous, next } = controls(page);
    const dots = page.locator(".slide-indicators button");
    expect(await dots.evaluateAll((all) => all.map((dot) => dot.getAttribute("aria-label")))).toEqual([
      "Go to verse 1",
      "Go to chorus after verse 1",
    ]);
    await expect.poll(() => shownLines(page)).toEqual([...hymn.verses[0]!]);
    expect([await previous.isDisabled(), await next.isDisabled()]).toEqual([true, false]);

    await page.keyboard.press("ArrowRight");
    await expect.poll(() => shownLines(page)).toEqual([...hymn.chorus]);
    expect(await page.locator(".lyrics.presentation-chorus").count()).toBe(1);
    expect([await previous.isDisabled(), await next.isDisabled()]).toEqual([false, true]);
    await page.keyboard.press("ArrowRight");
    expect(await currentIndex(page)).toBe(1);
  });

  it("gives a verse with no lines its indicator and an empty slide that counts in the stepping", async () => {
    const page = await app().open();
    await present(page, 131);
    const hymn = shippedHymn(131);
    expect(hymn.verses[9]).toEqual([]);

    expect(await page.locator(".slide-indicators button").count()).toBe(11);
    await page.getByRole("button", { name: "Go to verse 9", exact: true }).click();
    await expect.poll(() => shownLines(page)).toEqual([...hymn.verses[8]!]);
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => currentIndex(page)).toBe(9);
    await expect.poll(() => page.locator(".pbody .lyrics").count()).toBe(1);
    await expect.poll(() => shownLines(page)).toEqual([]);
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => shownLines(page)).toEqual([...hymn.verses[10]!]);
  });
});

describe("lyric size", () => {
  it("steps by 4 and clamps to 26 and 88 without snapping", async () => {
    const page = await app().open();
    await present(page);
    const { smaller, larger } = controls(page);
    const sizesAfter = async (button: typeof smaller, presses: number) => {
      const sizes: number[] = [];
      for (let i = 0; i < presses; i++) {
        await button.click();
        sizes.push(await lyricSize(page));
      }
      return sizes;
    };

    expect(await lyricSize(page)).toBe(38);
    expect(await sizesAfter(larger, 14)).toEqual([42, 46, 50, 54, 58, 62, 66, 70, 74, 78, 82, 86, 88, 88]);
    expect(await sizesAfter(smaller, 18)).toEqual([84, 80, 76, 72, 68, 64, 60, 56, 52, 48, 44, 40, 36, 32, 28, 26, 26, 26]);
    expect(await sizesAfter(larger, 1)).toEqual([30]);
  });

  it("changes the size at once and keeps the current slide", async () => {
    const page = await app().open();
    await present(page);
    await page.getByRole("button", { name: "Go to verse 2", exact: true }).click();
    const verse2 = [...shippedHymn(1).verses[1]!];
    await expect.poll(() => shownLines(page)).toEqual(verse2);
    await page.waitForFunction(() => document.getAnimations().length === 0);

    await controls(page).larger.click();
    expect(await lyricSize(page)).toBe(42);
    expect(await page.evaluate(() => document.getAnimations().length)).toBe(0);
    expect(await currentIndex(page)).toBe(2);
    expect(await shownLines(page)).toEqual(verse2);
  });
});

describe("opening and closing", () => {
  it("replaces the library window, and gives it back unchanged; reopening starts at slide 0 with the last size", async () => {
    const page = await app().open();
    const search = page.locator(".hymn-sidebar-head input");
    await search.fill("Graças");
    const rows = await page.locator(".hymn-sidebar-item").count();
    const title = shippedHymn(4).title;
    await page.locator(".hymn-sidebar-item", { hasText: title }).click();

    await present(page);
    expect(await page.locator("#root > *").evaluateAll((all) => all.map((element) => element.getAttribute("class")))).toEqual([
      "presentation",
    ]);
    await expect.poll(() => shownLines(page)).toEqual([...shippedHymn(4).verses[0]!]);
    await page.keyboard.press("ArrowRight");
    await controls(page).larger.click();
    await controls(page).larger.click();
    await expect.poll(() => currentIndex(page)).toBe(1);

    await page.keyboard.press("Escape");
    await page.locator(".shell").waitFor();
    expect(await page.locator(".presentation").count()).toBe(0);
    expect(await search.inputValue()).toBe("Graças");
    expect(await page.locator(".hymn-sidebar-item").count()).toBe(rows);
    expect(await page.locator(".hymn-sidebar-item.selected").textContent()).toContain(title);
    expect(await page.locator(".hymn-detail h1").textContent()).toBe(title);

    await page.locator("button.present").click();
    expect(await currentIndex(page)).toBe(0);
    expect(await lyricSize(page)).toBe(46);
    await expect.poll(() => shownLines(page)).toEqual([...shippedHymn(4).verses[0]!]);

    await controls(page).close.click();
    await page.locator(".shell").waitFor();
    expect(await page.locator(".presentation").count()).toBe(0);
    expect(await page.locator(".hymn-detail h1").textContent()).toBe(title);
  });
});

describe("handing back to the library window", () => {
  it("draws it again from the same shell state, with a new list scrolled to the top", async () => {
    const page = await app().open();
    await page.locator(".sidebar-toggle").click();
    await present(page, 60);
    await page.keyboard.press("Escape");
    await page.locator(".shell").waitFor();
    // The state as it stands after the toggle and the opening, now that both have settled.
    const list = page.locator(".hymn-sidebar-list");
    await list.evaluate((element) => (element.scrollTop = 1500));
    expect(await list.evaluate((element) => element.scrollTop)).toBe(1500);
    const lookOf = () =>
      page.evaluate(() => ({
        columns: document.querySelector<HTMLElement>(".shell")!.style.gridTemplateColumns,
        navigation: document.querySelector(".nav-sidebar")!.getAttribute("class"),
        selected: document.querySelector(".hymn-sidebar-item.selected")?.textContent,
        title: document.querySelector(".hymn-detail h1")?.textContent,
      }));
    const before = await lookOf();
    expect(before.navigation).toContain("collapsed");
    expect(before.title).toBe(shippedHymn(60).title);

    await page.locator("button.present").click();
    await page.locator(".presentation").waitFor();
    expect(await page.locator(".shell").count()).toBe(0);
    await page.keyboard.press("Escape");
    await page.locator(".shell").waitFor();

    expect(await lookOf()).toEqual(before);
    expect(await list.evaluate((element) => element.scrollTop)).toBe(0);
  });
});

describe("animations left behind", () => {
  it("takes every animation it started off the timeline once it has ended, also when closed mid-step", async () => {
    const page = await app().open();
    // Every animation the document starts, in real time (nothing held).
    await page.evaluate(() => {
      const started: Animation[] = [];
      (window as unknown as { __started: Animation[] }).__started = started;
      const animate = Object.getOwnPropertyDescriptor(Element.prototype, "animate")!.value as Element["animate"];
      Element.prototype.animate = function (this: Element, ...args: Parameters<Element["animate"]>) {
        const animation = animate.apply(this, args);
        started.push(animation);
        return animation;
      };
    });
    const kept = () =>
      page.evaluate(() =>
        (window as unknown as { __started: Animation[] }).__started
          .filter((animation) => animation.timeline !== null)
          .map((animation) => `${animation.playState} ${(animation.effect as KeyframeEffect).target?.getAttribute("class")}`),
      );

    const startedCount = () => page.evaluate(() => (window as unknown as { __started: Animation[] }).__started.length);
    const moving = () => page.evaluate(() => document.getAnimations().some((animation) => animation.playState === "running"));
    /** Waits until at least `count` animations have started since `since` and none is playing. */
    const playedOut = async (since: number, count: number, what: string) =>
      expect.poll(async () => (await startedCount()) - since >= count && !(await moving()), { message: what }).toBe(true);

    // Settled steps (each a leave, then an entrance), then steps that cut into each other, each key
    // pressed while something moves, then Escape while a slide still moves.
    await present(page);
    await playedOut(0, 1, "the opening to play out");
    for (const key of ["ArrowRight", "ArrowRight", "ArrowLeft"]) {
      const since = await startedCount();
      await page.keyboard.press(key);
      await playedOut(since, 2, `the step on ${key} to play out`);
    }
    for (const key of ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowLeft"]) {
      await page.keyboard.press(key);
      await expect.poll(moving, { message: `a slide moving after ${key}` }).toBe(true);
    }
    await page.keyboard.press("Escape");
    await page.locator(".shell").waitFor();

    const started = await page.evaluate(() => (window as unknown as { __started: Animation[] }).__started.length);
    expect(started).toBeGreaterThan(8);
    await expect.poll(kept).toEqual([]);
    expect(await page.evaluate(() => document.getAnimations().length)).toBe(0);
  });
});
