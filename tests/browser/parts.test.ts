// The parts the library's first frame has no use for (ui/parts.ts): each is fetched once the window
// is idle and runs none of its code until its first use, and the first frame after that use
// already shows it whole. A frame is read in a requestAnimationFrame callback, which runs after
// the page's work of the press and before that frame is painted.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { cameMark, ranMark } from "../../ui/partMarks";
import { buildSlides } from "../../ui/presentation/slides";
import { useApp } from "./browser";
import { chooseSavePlace, installFakeHost, plug, PROJECTOR } from "./fake-host";
import { shippedHymn } from "./presentation-page";

const app = useApp();

/** What one frame showed: whether the part's view was there, and which of its pieces were not. */
interface Frame {
  readonly shown: boolean;
  readonly missing: readonly string[];
}

/** A view as the frame must show it: its root, and what must be in it from its first frame. */
interface Whole {
  readonly root: string;
  /** Selectors that must each match inside the root. */
  readonly elements: readonly string[];
  /** Texts the root must hold. */
  readonly texts: readonly string[];
}

/** How many marks of `name` the page has made. */
const marks = (page: Page, name: string) => page.evaluate((mark) => performance.getEntriesByName(mark).length, name);

/**
 * Watches the frames from the next press on, until the view appears (at most 300 frames): each
 * frame says whether the view is there and what of it is missing. `frames` reads them back.
 */
async function watchFrames(page: Page, whole: Whole): Promise<void> {
  await page.evaluate((view) => {
    const frames: Frame[] = [];
    (window as unknown as { partFrames: Frame[] }).partFrames = frames;
    const look = (count: number) =>
      requestAnimationFrame(() => {
        const root = document.querySelector(view.root);
        const missing = root
          ? [...view.elements.filter((selector) => !root.querySelector(selector)), ...view.texts.filter((text) => !(root.textContent ?? "").includes(text))]
          : [];
        frames.push({ shown: root !== null, missing });
        if (root === null && count < 300) look(count + 1);
      });
    // In the capture phase, before the page's own handlers: the first callback is the first frame after the press.
    window.addEventListener("click", () => look(0), { capture: true, once: true });
  }, whole);
}

const frames = (page: Page) => page.evaluate(() => (window as unknown as { partFrames: Frame[] }).partFrames);

/** Opens the app (with the fake host, unless `host` is false) and waits until `part` has come, none of its code run. */
async function openPrepared(part: string, setUp?: (page: Page) => Promise<void>, host = true): Promise<Page> {
  const page = await app().open(host ? { initScript: installFakeHost } : {});
  if (setUp) await setUp(page);
  await expect.poll(() => marks(page, cameMark(part)), { timeout: 10_000 }).toBe(1);
  expect(await marks(page, ranMark(part))).toBe(0);
  return page;
}

const hymn1 = shippedHymn(1);
const firstSlide = buildSlides(hymn1)[0]!;

describe("a part loaded on demand", () => {
  it.each<[string, string, (page: Page) => Promise<void>, Whole, { setUp?: (page: Page) => Promise<void>; later?: boolean; host?: boolean }]>([
    [
      "the Settings page's rows",
      "settings",
      (page) => page.locator(".aside-bottom button").click(),
      {
        root: ".settings-page",
        elements: [".remote-row", '[role="switch"][aria-checked]', "select"],
        texts: ["Pesquisar por referência", "Ecrã de projecção", "Comando remoto"],
      },
      {},
    ],
    [
      "the order's rows and bars, under \"Culto\"",
      "sections",
      (page) => page.locator("nav button", { hasText: /^Culto/ }).click(),
      { root: ".hymn-sidebar", elements: [".service-bar", ".service-file-bar", ".service-position", '.service-moves button[aria-label="Descer"]'], texts: ["Guardar culto…", hymn1.title] },
      { setUp: (page) => page.getByRole("button", { name: "Adicionar ao culto" }).click() },
    ],
    [
      "the own hymns' bar, under \"Meus hinos\"",
      "sections",
      (page) => page.locator("nav button", { hasText: /^Meus hinos/ }).click(),
      { root: ".hymn-sidebar", elements: [".own-bar", ".own-menu"], texts: ["Novo hino", "Importar…"] },
      {},
    ],
    [
      "the editor, for a new hymn",
      "editor",
      (page) => page.getByRole("button", { name: "Novo hino" }).click(),
      { root: "main", elements: [".editor-field input", ".editor-parts textarea"], texts: ["Título", "Guardar", "Cancelar"] },
      { setUp: (page) => page.locator("nav button", { hasText: /^Meus hinos/ }).click() },
    ],
    [
      // The section's pane and bar are its first frame; the books and the passages come with the host's answers.
      "the Bible section",
      "bible",
      (page) => page.getByRole("button", { name: "Bíblia" }).click(),
      { root: ".bible-pane", elements: ['input[aria-label="Referência ou palavras"]', ".bible-bar button", ".bible-list"], texts: ["Importar Bíblia…"] },
      {},
    ],
    [
      // Without a host there is no projector to ask about: "Projectar" presents in the window at once.
      "the presentation in the window",
      "present",
      (page) => page.getByRole("button", { name: "Projectar" }).click(),
      { root: ".presentation", elements: [".phead .controls button", ".lyrics p"], texts: [...firstSlide.lines] },
      { host: false },
    ],
    [
      // The operator view comes with the host's answer to the audience window it opens.
      "the operator view, with a projector",
      "present",
      (page) => page.getByRole("button", { name: "Projectar" }).click(),
      { root: ".operator", elements: [".operator-now .lyrics p", ".operator-preview", ".operator-card"], texts: [hymn1.title, ...firstSlide.lines] },
      { setUp: (page) => plug(page, PROJECTOR), later: true },
    ],
  ])("%s runs at its first use, and its first frame is whole", async (_name, part, act, whole, { setUp, later, host }) => {
    const page = await openPrepared(part, setUp, host);
    await watchFrames(page, whole);
    await act(page);
    await expect.poll(() => frames(page).then((seen) => seen.some((frame) => frame.shown))).toBe(true);
    const seen = await frames(page);
    const first = seen.find((frame) => frame.shown)!;
    expect(first.missing).toEqual([]);
    if (!later) expect(seen.indexOf(first)).toBe(0);
    expect(await marks(page, ranMark(part))).toBe(1);
  });

  it("the order's file is written by the code that came with \"Culto\", run once", async () => {
    const page = await openPrepared("sections");
    await page.getByRole("button", { name: "Adicionar ao culto" }).click();
    await page.locator("nav button", { hasText: /^Culto/ }).click();
    await chooseSavePlace(page, "/media/pen/domingo.culto");
    await page.getByRole("button", { name: "Guardar culto…" }).click();
    await expect.poll(() => page.locator(".file-notice-line").textContent()).toBe("Culto guardado em /media/pen/domingo.culto.");
    expect(await marks(page, ranMark("sections"))).toBe(1);
  });

  it("asked for before it has come, it comes at once and its first frame is still whole", async () => {
    // Pressed as soon as the library is drawn: long before the window would have fetched the part.
    const page = await app().open({ initScript: installFakeHost });
    await page.locator(".aside-bottom button").waitFor();
    const whole: Whole = { root: ".settings-page", elements: [".remote-row", "select"], texts: ["Ecrã de projecção", "Comando remoto"] };
    await watchFrames(page, whole);
    await page.locator(".aside-bottom button").click();
    await expect.poll(() => frames(page).then((seen) => seen.some((frame) => frame.shown))).toBe(true);
    expect((await frames(page)).find((frame) => frame.shown)!.missing).toEqual([]);
  });
});
