/**
 * The Bible section in the real web view: the test host under WebDriver with the product's
 * renderer (DMA-BUF off) and no network, the World English Bible's OSIS export (the tests' file,
 * tests/host/bible_exports.sh) imported through the section's own "Importar Bíblia…".
 *
 *   - the import, from the press to the summary in the page, and the longest a script's round
 *     trip through the page took meanwhile: the window answers while the host imports;
 *   - a reference typed to its passage painted: the field holds all of a reference but its last
 *     key, which is then typed as a real key; each sample runs from that keydown's timestamp to
 *     the end of the first frame in which the reading view shows the passage (a requestAnimationFrame
 *     callback, then a message posted from it, as bench/keystroke times its frames);
 *   - a word search's last key to its results painted, the same way, over the whole Bible;
 *   - stepping across the service order over the window: hymns 1 and 3 and "Sl 23" in the order,
 *     → on hymn 1's last slide to the first frame that draws hymn 3's first slide (hymn to hymn:
 *     the leave of 220 ms comes first, by design), and → on hymn 3's last slide to the first frame
 *     that draws the passage (hymn to passage, which the order has read ahead); ← goes back
 *     between samples.
 *
 * Prints p50, p95 and the worst, against the goals (a passage under 50 ms and a search under
 * 100 ms at p95, the import under 15 s). It only reports: no figure makes it fail.
 */
import { existsSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { By, Key, type WebDriver } from "selenium-webdriver";
import { buildSlides } from "../../ui/presentation/slides";
import { shippedHymn } from "../../tests/browser/presentation-page";
import { startWebDriver } from "../../tests/webdriver/driver";
import { openHymn, waitForView } from "../../tests/webdriver/library-page";
import { repoRoot, testHostPath } from "../../tests/window/support/app";
import { DesktopSession } from "../../tests/window/support/desktop-session";
import { proxyEnv, refusingProxyUrl } from "../../tests/window/library-screen";
import { waitFor } from "../../tests/window/support/wait";
import { format, percentile } from "../stats";

export const PASSAGE_GOAL_P95_MS = 50;
export const SEARCH_GOAL_P95_MS = 100;
export const IMPORT_GOAL_MS = 15_000;

const HYMN_THREE = shippedHymn(3);

/** References as an operator types them, and the title each shows. */
const REFERENCES: readonly (readonly [string, string])[] = [
  ["Jo 3:16-18", "João 3:16–18"],
  ["1 Co 13", "1 Coríntios 13"],
  ["Sl 23", "Salmos 23"],
  ["Salmos 119:105", "Salmos 119:105"],
  ["Gn 1:1-2:3", "Génesis 1:1–2:3"],
  ["Rm 8:28,31-39", "Romanos 8:28, 31–39"],
  ["Ap 21", "Apocalipse 21"],
  ["Is 53", "Isaías 53"],
  ["Mt 5:1-12", "Mateus 5:1–12"],
  ["Sl 119", "Salmos 119"],
];

/** Words searched for, from a rare word to the commonest. */
const SEARCHES: readonly string[] = ["shepherd", "grace", "light", "lamp", "beginning", "loved world", "peace", "faith", "and", "the"];

export interface BibleWindowFigures {
  importMs: number;
  /** The longest round trip of a script through the page while the import ran. */
  longestAnswerMs: number;
  answers: number;
  passages: number[];
  searches: number[];
  /** → from a hymn's last slide to the next entry's first frame: a hymn, and a passage. */
  hymnToHymn: number[];
  hymnToPassage: number[];
}

/** What a sample waits for: an element of `selector`, with `text` when given. */
interface Wanted {
  readonly selector: string;
  readonly text?: string;
}

/**
 * Starts the recorder: a sample ends with the first frame in which what is wanted is in the page
 * after the keydown. (The page's policy allows no script made from text, so what is wanted is data.)
 */
function installRecorder(): void {
  const page = window as unknown as { bibleSamples: number[]; bibleWanted?: Wanted; onBibleSample?: () => void };
  const ready = () => {
    const wanted = page.bibleWanted;
    // Any of them: a slide entering the stage is beside the one leaving it.
    return wanted !== undefined && [...document.querySelectorAll(wanted.selector)].some((found) => wanted.text === undefined || found.textContent === wanted.text);
  };
  page.bibleSamples = [];
  let keydownAt = 0;
  let waiting = false;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    page.bibleSamples.push(performance.now() - keydownAt);
    page.onBibleSample?.();
  };
  const observer = new MutationObserver(() => {
    if (!waiting || !ready()) return;
    waiting = false;
    requestAnimationFrame(() => channel.port2.postMessage(null));
  });
  observer.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  document.addEventListener(
    "keydown",
    (event) => {
      keydownAt = event.timeStamp;
      waiting = true;
    },
    true,
  );
}

/** Sets the field to `text` as if typed, and waits until what it leads to has settled. */
async function settle(driver: WebDriver, text: string): Promise<void> {
  await driver.executeScript((text: string) => {
    const field = document.querySelector<HTMLInputElement>(".bible-pane input")!;
    field.value = text;
    field.dispatchEvent(new Event("input", { bubbles: true }));
  }, text);
  await driver.executeAsyncScript((done: () => void) => setTimeout(done, 150));
}

/** Types the last key of `text` (the field holding the rest) for `wanted`, and waits for its sample. */
async function lastKey(driver: WebDriver, text: string, wanted: Wanted): Promise<void> {
  await settle(driver, text.slice(0, -1));
  await driver.executeScript((wanted: Wanted) => {
    (window as unknown as { bibleWanted?: Wanted }).bibleWanted = wanted;
  }, wanted);
  const before = await driver.executeScript<number>(() => (window as unknown as { bibleSamples: number[] }).bibleSamples.length);
  await driver.findElement(By.css(".bible-pane input")).sendKeys(text.slice(-1));
  await driver.executeAsyncScript(
    (count: number, done: () => void) => {
      const page = window as unknown as { bibleSamples: number[]; onBibleSample?: () => void };
      const check = () => {
        if (page.bibleSamples.length > count) done();
      };
      page.onBibleSample = check;
      check();
    },
    before,
  );
}

/** Presses `key` as a real key, and waits until the presentation's motion has ended. */
async function settledKey(driver: WebDriver, key: string): Promise<void> {
  await driver.actions().sendKeys(key).perform();
  await waitFor("the presentation to settle", async () =>
    (await driver.executeScript<boolean>(() => document.querySelector(".presentation .lyrics") !== null && document.getAnimations().every((a) => a.playState !== "running"))) || undefined,
  { timeoutMs: 10_000, intervalMs: 20 });
}

/** Presses → for `wanted` (the next entry's first slide), waits for its sample and the motion's end, then ← back. */
async function crossing(driver: WebDriver, wanted: Wanted): Promise<void> {
  await driver.executeScript((wanted: Wanted) => {
    (window as unknown as { bibleWanted?: Wanted }).bibleWanted = wanted;
  }, wanted);
  const before = await driver.executeScript<number>(() => (window as unknown as { bibleSamples: number[] }).bibleSamples.length);
  await settledKey(driver, Key.ARROW_RIGHT);
  await waitFor("the crossing's sample", async () =>
    ((await driver.executeScript<number>(() => (window as unknown as { bibleSamples: number[] }).bibleSamples.length)) > before ? true : undefined),
  );
  await driver.executeScript(() => {
    (window as unknown as { bibleWanted?: Wanted }).bibleWanted = undefined;
  });
  await settledKey(driver, Key.ARROW_LEFT);
}

/** The order of hymns 1 and 3 and Psalm 23, presented over the window; the samples of → across its entries. */
async function measureOrderSteps(driver: WebDriver, passes: number): Promise<{ hymnToHymn: number[]; hymnToPassage: number[] }> {
  const pressIn = (selector: string, text = "") =>
    driver.executeScript((selector: string, text: string) => [...document.querySelectorAll<HTMLElement>(selector)].find((b) => b.textContent?.includes(text))?.click(), selector, text);
  await pressIn("aside.nav-sidebar nav button", "Hinos");
  for (const number of ["1", "3"]) {
    await openHymn(driver, number);
    await pressIn('button[aria-label="Adicionar ao culto"]');
  }
  await pressIn("aside.nav-sidebar nav button", "Bíblia");
  await waitFor("the field", () => driver.executeScript<boolean>(() => document.querySelector<HTMLInputElement>(".bible-pane input")?.disabled === false).then((on) => on || undefined));
  await settle(driver, "Sl 23");
  await waitFor("Salmos 23", () => driver.executeScript<boolean>(() => document.querySelector(".passage-detail h1")?.textContent === "Salmos 23").then((on) => on || undefined));
  await pressIn('.passage-detail button[aria-label="Adicionar ao culto"]');
  await pressIn("aside.nav-sidebar nav button", "Culto");
  await waitFor("the order's three rows", () => driver.executeScript<number>(() => document.querySelectorAll(".service-item").length).then((n) => (n === 3 ? true : undefined)));
  await openHymn(driver, "1");
  await pressIn("button.present");
  await waitFor("hymn 1 presented", () => driver.executeScript<boolean>(() => document.querySelector(".presentation .lyrics") !== null).then((on) => on || undefined));
  const count = await driver.executeScript<number>(() => document.querySelectorAll(".slide-indicators button").length);
  for (let i = 1; i < count; i++) await settledKey(driver, Key.ARROW_RIGHT);
  const third = buildSlides(HYMN_THREE)[0]!.lines.join("");
  const samples = () => driver.executeScript<number[]>(() => (window as unknown as { bibleSamples: number[] }).bibleSamples);
  const hymnToHymn: number[] = [];
  const hymnToPassage: number[] = [];
  for (let pass = 0; pass <= passes; pass++) {
    const from = (await samples()).length;
    for (let i = 0; i < 5; i++) await crossing(driver, { selector: ".presentation .pbody .lyrics", text: third });
    if (pass > 0) hymnToHymn.push(...(await samples()).slice(from));
  }
  // On into hymn 3, to its last slide.
  await settledKey(driver, Key.ARROW_RIGHT);
  const threeCount = await driver.executeScript<number>(() => document.querySelectorAll(".slide-indicators button").length);
  for (let i = 1; i < threeCount; i++) await settledKey(driver, Key.ARROW_RIGHT);
  for (let pass = 0; pass <= passes; pass++) {
    const from = (await samples()).length;
    for (let i = 0; i < 5; i++) await crossing(driver, { selector: ".presentation .lyrics.passage" });
    if (pass > 0) hymnToPassage.push(...(await samples()).slice(from));
  }
  await driver.actions().sendKeys(Key.ESCAPE).perform();
  return { hymnToHymn, hymnToPassage };
}

export async function measureBibleWindow(passes: number): Promise<BibleWindowFigures | undefined> {
  const source = join(repoRoot, "build", "bible-exports", "engWEB2015eb.xml");
  if (!existsSync(source)) {
    console.log(`bible window: ${source} not there: \`ctest --test-dir build -R bible_exports\` (or bench:bible) makes it`);
    return undefined;
  }
  const chooser = join(mkdtempSync(join(tmpdir(), "orvanel-bible-window-")), "chooser.txt");
  writeFileSync(chooser, `${source}\n`);
  const offline = proxyEnv(await refusingProxyUrl());
  const session = await DesktopSession.start();
  const app = await startWebDriver({ session, env: { WEBKIT_DISABLE_DMABUF_RENDERER: "1", ORVANEL_TEST_CHOOSER: chooser, ...offline } }).catch((error: Error) => {
    console.error(`bench:bible-window: ${error.message} (is ${testHostPath} built? \`make build\`)`);
    return undefined;
  });
  if (!app) {
    await session.dispose();
    return undefined;
  }
  try {
    const { driver } = app;
    await waitForView(driver, "the library");
    await driver.executeScript(() => [...document.querySelectorAll<HTMLElement>("aside.nav-sidebar nav button")].find((b) => b.textContent?.includes("Bíblia"))?.click());
    await waitFor("the Bible section", () => driver.executeScript<boolean>(() => document.querySelector(".bible-pane .own-new") !== null).then((on) => on || undefined));

    // The import, while a script goes back and forth through the page.
    const started = Date.now();
    await driver.executeScript(() => [...document.querySelectorAll<HTMLElement>(".bible-pane .own-new")].find((b) => b.textContent?.includes("Importar"))?.click());
    let longestAnswerMs = 0;
    let answers = 0;
    for (;;) {
      const asked = Date.now();
      const done = await driver.executeScript<boolean>(() => document.querySelector(".bible-import b")?.textContent === "1 importada");
      longestAnswerMs = Math.max(longestAnswerMs, Date.now() - asked);
      answers++;
      if (done) break;
      if (Date.now() - started > 120_000) throw new Error("the import took over two minutes");
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
    const importMs = Date.now() - started;
    await waitFor("the field", () => driver.executeScript<boolean>(() => document.querySelector<HTMLInputElement>(".bible-pane input")?.disabled === false).then((on) => on || undefined));

    await driver.executeScript(installRecorder);
    const passages: number[] = [];
    const searches: number[] = [];
    const samples = () => driver.executeScript<number[]>(() => (window as unknown as { bibleSamples: number[] }).bibleSamples);
    for (let pass = 0; pass <= passes; pass++) {
      const from = (await samples()).length;
      for (const [reference, title] of REFERENCES) {
        await lastKey(driver, reference, { selector: ".passage-detail h1", text: title });
      }
      const afterPassages = (await samples()).length;
      for (const words of SEARCHES) {
        await lastKey(driver, words, { selector: `.bible-results[data-words="${words}"] button` });
      }
      // The first pass warms the parsers, the engine's code and the database's pages.
      if (pass === 0) continue;
      const all = await samples();
      passages.push(...all.slice(from, afterPassages));
      searches.push(...all.slice(afterPassages));
    }
    const order = await measureOrderSteps(driver, passes);
    return { importMs, longestAnswerMs, answers, passages, searches, ...order };
  } finally {
    await app.dispose();
    await session.dispose();
  }
}

const met = (ok: boolean) => (ok ? "met" : "missed");

export async function runBibleWindowBench(passes: number): Promise<void> {
  const figures = await measureBibleWindow(passes);
  if (!figures) {
    process.exitCode = 1;
    return;
  }
  const p = (values: number[], at: number) => format(percentile(values, at), 1);
  console.log(`\n== The Bible section in the real window, the World English Bible's 30 MB OSIS file ==`);
  console.log(`import, press to summary: ${format(figures.importMs)} ms (goal under ${IMPORT_GOAL_MS} ms: ${met(figures.importMs < IMPORT_GOAL_MS)}); the longest of ${figures.answers} round trips through the page meanwhile: ${format(figures.longestAnswerMs)} ms`);
  console.log(`reference's last key -> passage painted, ${figures.passages.length} keys: p50 ${p(figures.passages, 50)}, p95 ${p(figures.passages, 95)}, worst ${p(figures.passages, 100)} ms (goal p95 under ${PASSAGE_GOAL_P95_MS} ms: ${met(percentile(figures.passages, 95) < PASSAGE_GOAL_P95_MS)})`);
  console.log(`hymn -> next hymn of the order, key to entering slide's 1st frame, ${figures.hymnToHymn.length} keys: p50 ${p(figures.hymnToHymn, 50)}, p95 ${p(figures.hymnToHymn, 95)} ms (the leave alone: 220 ms)`);
  console.log(`hymn -> passage of the order, key to entering slide's 1st frame, ${figures.hymnToPassage.length} keys: p50 ${p(figures.hymnToPassage, 50)}, p95 ${p(figures.hymnToPassage, 95)} ms (goal: no slower than hymn -> hymn: ${met(percentile(figures.hymnToPassage, 95) <= percentile(figures.hymnToHymn, 95))})`);
  console.log(`search's last key -> results painted, ${figures.searches.length} keys: p50 ${p(figures.searches, 50)}, p95 ${p(figures.searches, 95)}, worst ${p(figures.searches, 100)} ms (goal p95 under ${SEARCH_GOAL_P95_MS} ms: ${met(percentile(figures.searches, 95) < SEARCH_GOAL_P95_MS)})`);
}
