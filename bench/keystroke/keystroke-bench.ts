/**
 * Keystroke to list repainted, in the real web view: the test host under WebDriver, with the
 * product's renderer (DMA-BUF off), a fresh profile (so both search switches are on) and no
 * network. A fixed sequence of keys is typed into the search field one at a time, each a real key
 * event through WebDriver. Inside the page, each sample runs from the keydown event's timestamp to the end of the
 * first frame after the input event: a requestAnimationFrame callback, then a message posted from
 * it, which arrives once that frame's style, layout and paint have run on the page's thread.
 *
 * The same keys typed into a bare field outside the app give the floor: the engine's own cost of
 * a key plus the wait for the frame clock, with no list to update.
 *
 * With `ownHymns`, the data folder holds that many generated own hymns before the start, so that
 * the list and the search run over the collection and them (OWN_HYMNS=1000 for the standalone run).
 *
 * Prints p50, p95 and the worst sample, overall and by how many rows the key left listed, against
 * the goal p95 <= 16 ms; beside it, the two shares of work in that time (the script's update of
 * the list, and the frame's own style, layout and paint), whose sum leaves out the wait for the
 * frame clock. It only reports: no figure makes it fail.
 */
import { By, Key, type WebDriver } from "selenium-webdriver";
import { startWebDriver } from "../../tests/webdriver/driver";
import { HYMN_COUNT, waitForView } from "../../tests/webdriver/library-page";
import { testHostPath } from "../../tests/window/support/app";
import { DesktopSession } from "../../tests/window/support/desktop-session";
import { writeOwnHymns } from "../../tests/window/support/own-hymn-files";
import { proxyEnv, refusingProxyUrl } from "../../tests/window/library-screen";
import { format, percentile } from "../stats";

const GOAL_P95_MS = 16;

/** Words typed and then erased key by key: titles, a lyric word, numbers, an accent. */
const WORDS = ["cordeiro", "senhor", "12", "graça", "luz do"];

/** One pass: each word typed letter by letter, then erased with Backspace, back to all hymns. */
function keySequence(): string[] {
  return WORDS.flatMap((word) => [...word, ...Array.from(word, () => Key.BACK_SPACE ?? "\uE003")]);
}

export interface Sample {
  /** Keydown to the end of the first frame after the input event: the figure the goal is about. */
  ms: number;
  /** Keydown until the list's DOM is updated: the script's share. */
  updateMs: number;
  /** From the frame's start (the animation frame callback) to its end: style, layout and paint. */
  frameMs: number;
  /** How many rows the key left listed. */
  rows: number;
  /** How many of them the frame drew. */
  drawn: number;
}

/** Installs the in-page recorder; samples gather in `window.keystrokeSamples`. */
function installRecorder(): void {
  const samples: Sample[] = [];
  Object.assign(window, { keystrokeSamples: samples });
  let keydownAt = 0;
  let current: { keydownAt: number; updatedAt: number; frameAt: number } | undefined;
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    if (!current) return;
    const end = performance.now();
    const drawn = document.querySelectorAll("button.hymn-sidebar-item");
    const standIns = [...document.querySelectorAll<HTMLElement>(".hymn-sidebar-later")].reduce((sum, later) => sum + parseFloat(later.style.height || "0"), 0);
    // A list drawn as a window of its rows says its length on each; otherwise the rows drawn and
    // those still to come, which stand-ins as tall as they are hold.
    const size = drawn[0]?.getAttribute("aria-setsize");
    samples.push({
      ms: end - current.keydownAt,
      updateMs: current.updatedAt - current.keydownAt,
      frameMs: end - current.frameAt,
      drawn: drawn.length,
      rows: size ? Number(size) : drawn.length + Math.round(standIns / 60.5),
    });
    current = undefined;
    (window as unknown as { onKeystrokeSample?: () => void }).onKeystrokeSample?.();
  };
  document.addEventListener("keydown", (event) => (keydownAt = event.timeStamp), true);
  document.addEventListener("input", () => {
    const sample = { keydownAt, updatedAt: NaN, frameAt: NaN };
    current = sample;
    // Queued after the view's own redraw, which the field's input handler queued first.
    queueMicrotask(() => (sample.updatedAt = performance.now()));
    requestAnimationFrame(() => {
      sample.frameAt = performance.now();
      channel.port2.postMessage(null);
    });
  });
}

/**
 * Resolves once the page holds more than `count` samples. The page calls back when it records
 * one, so nothing polls the page's thread while a frame is being measured.
 */
async function sampleRecorded(driver: WebDriver, count: number): Promise<void> {
  await driver.executeAsyncScript(
    (count: number, done: () => void) => {
      const page = window as unknown as { keystrokeSamples: Sample[]; onKeystrokeSample?: () => void };
      const check = () => {
        if (page.keystrokeSamples.length <= count) return;
        page.onKeystrokeSample = undefined;
        done();
      };
      page.onKeystrokeSample = check;
      check();
    },
    count,
  );
}

/** The samples of one run: the app's search field's, and the bare field's (the floor). */
export interface KeystrokeFigures {
  /** The search switches (reference, lyrics) as the fresh profile had them. */
  switches: string;
  keys: number;
  /** How many own hymns the folder held. */
  ownHymns: number;
  all: Sample[];
  /** Empty when the run was asked to leave the bare field out. */
  floor: Sample[];
}

export interface KeystrokeOptions {
  /** How many generated own hymns the data folder holds before the start (none by default). */
  ownHymns?: number;
  /** Whether to type into a bare field too, for the floor (the default). */
  floor?: boolean;
}

/** Types `passes` passes of the key sequence (after a warm-up pass) into the search field, then into a bare field. */
export async function measureKeystrokes(passes: number, { ownHymns = 0, floor: withFloor = true }: KeystrokeOptions = {}): Promise<KeystrokeFigures | undefined> {
  // A proxy on a closed loopback port refuses the page's font request at once: no network.
  const offline = proxyEnv(await refusingProxyUrl());
  const session = await DesktopSession.start();
  if (ownHymns > 0) writeOwnHymns(session.dataHome, ownHymns);
  const app = await startWebDriver({ session, env: { WEBKIT_DISABLE_DMABUF_RENDERER: "1", ...offline } }).catch((error: Error) => {
    console.error(`bench:keystroke: ${error.message} (is ${testHostPath} built? \`make build\`)`);
    process.exitCode = 1;
    return undefined;
  });
  if (!app) {
    await session.dispose();
    return undefined;
  }
  try {
    const { driver } = app;
    await waitForView(driver, "the library", (view) => view.listLength === HYMN_COUNT + ownHymns && view.title !== null);
    const switches = await driver.executeScript<string>(() => `${localStorage.getItem("searchReference")} ${localStorage.getItem("searchLyrics")}`);
    await driver.executeScript(installRecorder);
    const sequence = keySequence();
    const typeAll = async (selector: string, keys: string[]) => {
      const field = await driver.findElement(By.css(selector));
      await field.click();
      for (const key of keys) {
        const before = await driver.executeScript<number>(() => (window as unknown as { keystrokeSamples: Sample[] }).keystrokeSamples.length);
        await field.sendKeys(key);
        await sampleRecorded(driver, before);
      }
    };
    const samples = async () => driver.executeScript<Sample[]>(() => (window as unknown as { keystrokeSamples: Sample[] }).keystrokeSamples);

    await typeAll(".search input", Array.from({ length: passes + 1 }, () => sequence).flat());
    const all = (await samples()).slice(sequence.length);
    if (!withFloor) return { switches, keys: sequence.length, ownHymns, all, floor: [] };

    // The floor: the same keys into a bare field outside the app's views, which nothing listens
    // to. What is left is the engine's own cost of a key and the wait for the frame clock.
    await driver.executeScript(() => {
      const bare = document.createElement("input");
      bare.id = "keystroke-floor";
      bare.style.cssText = "position:fixed;right:0;bottom:0;width:120px;z-index:2147483647";
      document.body.append(bare);
    });
    const before = (await samples()).length;
    await typeAll("#keystroke-floor", Array.from({ length: passes }, () => sequence).flat());
    const floor = (await samples()).slice(before);
    return { switches, keys: sequence.length, ownHymns, all, floor };
  } finally {
    await app.dispose();
    await session.dispose();
  }
}

export async function runKeystrokeBench(passes: number, ownHymns = 0): Promise<void> {
  const measured = await measureKeystrokes(passes, { ownHymns });
  if (!measured) return;
  const { switches, all, floor } = measured;
  const sequence = keySequence();
  const everyHymn = HYMN_COUNT + ownHymns;
  console.log(`Keystroke to the end of the next frame, in the real web view; switches (reference, lyrics): ${switches}; ${ownHymns} own hymns.`);
  console.log(`${passes} passes of ${sequence.length} keys (${WORDS.map((w) => JSON.stringify(w)).join(", ")}, each typed then erased), after 1 warm-up pass.`);
  console.log();
  const groups: Array<[string, Sample[]]> = [
    ["all keys", all],
    [`${everyHymn} rows listed after the key`, all.filter((s) => s.rows === everyHymn)],
    [`10 to ${everyHymn - 1} rows`, all.filter((s) => s.rows >= 10 && s.rows < everyHymn)],
    ["under 10 rows", all.filter((s) => s.rows < 10)],
    ["floor: a bare field, no list", floor],
  ];
  const width = Math.max(...groups.map(([name]) => name.length));
  const figures = (values: number[]) =>
    [50, 95, 100].map((p) => format(percentile(values, p), 1).padStart(6)).join(" ");
  console.log(`${"".padEnd(width)}  keys  to the next frame (ms)  update (ms)           frame (ms)`);
  console.log(`${"".padEnd(width)}        ${"p50    p95  worst".padEnd(22)}  ${"p50    p95  worst".padEnd(20)}  p50    p95  worst`);
  for (const [name, samples] of groups) {
    console.log(
      `${name.padEnd(width)}  ${String(samples.length).padStart(4)}  ${figures(samples.map((s) => s.ms)).padEnd(22)}  ` +
        `${figures(samples.map((s) => s.updateMs)).padEnd(20)}  ${figures(samples.map((s) => s.frameMs))}`,
    );
  }
  const p95 = percentile(all.map((s) => s.ms), 95);
  console.log();
  console.log(`goal: p95 at most ${GOAL_P95_MS} ms: ${Number.isFinite(p95) ? (p95 <= GOAL_P95_MS ? "yes" : "no") : "unknown"} (${format(p95, 1)} ms)`);
}
