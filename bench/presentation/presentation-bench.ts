/**
 * What a slide change costs in the presentation, in Debian's Chromium showing the built document
 * (dist/) on loopback. For each step, an ArrowRight or ArrowLeft pressed through the browser's
 * input pipeline, the page records:
 *
 *   - key to entrance: from the keydown event to the first frame that draws the entering slide
 *     (the first animation frame after it joined the document); the leave before it takes 220 ms
 *     by design, so the cost is what lies above that;
 *   - frame deltas: the time between successive animation frames from the first after the key
 *     until the entrance has ended (the whole 0.44 s step), which shows frames dropped while the
 *     slides move. The key's own wait for the next frame is in the first figure, not here.
 *
 * Steps walk hymn 131 (eleven slides) to its end and back, each step after the last has settled.
 * Prints p50 and p95 of each; it only reports, no figure makes it fail.
 */
import { chromium, type Page } from "playwright-core";
import { CHROMIUM } from "../../tests/browser/browser";
import { serveDist } from "../../tests/browser/server";

export const HYMN = 131;
const VIEWPORT = { width: 1440, height: 900 };

export interface StepTiming {
  keyToEntrance: number;
  /** From the keydown to the first frame with no animation running. */
  keyToEnd: number;
  frameDeltas: number[];
}

/** The value at fraction `q` of the sorted samples, by the nearest-rank method. */
function percentile(sorted: readonly number[], q: number): number {
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1))] ?? NaN;
}

/**
 * The page's recorder, run inside the page (it uses only the DOM): one recording per step, armed
 * by the keydown and ended by the entrance's end. `window.__step()` then gives the last step's
 * timing once it has ended.
 */
export function recordSteps(): void {
  interface Recording {
    key: number;
    entered?: number;
    frames: number[];
  }
  const body = document.querySelector(".pbody")!;
  let recording: Recording | undefined;
  let last: Promise<{ keyToEntrance: number; keyToEnd: number; frameDeltas: number[] }> | undefined;
  let resolve: ((timing: { keyToEntrance: number; keyToEnd: number; frameDeltas: number[] }) => void) | undefined;
  let sawEntrance = false;

  const frame = (time: number) => {
    if (!recording) return;
    recording.frames.push(time);
    if (sawEntrance && recording.entered === undefined) recording.entered = time;
    const moving = document.getAnimations().some((animation) => animation.playState === "running");
    if (recording.entered !== undefined && !moving) {
      const { key, entered, frames } = recording;
      const deltas = frames.slice(1).map((t, i) => t - frames[i]!);
      recording = undefined;
      resolve?.({ keyToEntrance: entered - key, keyToEnd: time - key, frameDeltas: deltas });
      return;
    }
    requestAnimationFrame(frame);
  };

  new MutationObserver(() => {
    if (recording) sawEntrance = true;
  }).observe(body, { childList: true });

  // Capture on the window comes before the view's own listener, so the step starts after this.
  window.addEventListener(
    "keydown",
    (event) => {
      sawEntrance = false;
      last = new Promise((r) => (resolve = r));
      recording = { key: event.timeStamp, frames: [] };
      requestAnimationFrame(frame);
    },
    { capture: true },
  );
  (window as unknown as { __step: () => Promise<unknown> | undefined }).__step = () => last;
}

/** p50 and p95 of a step's three figures over many steps. */
export interface StepFigures {
  steps: number;
  keyToEntrance: { p50: number; p95: number };
  frameDelta: { p50: number; p95: number; worst: number; count: number; over33: number };
  stepLength: { p50: number; p95: number };
}

export function stepFigures(timings: readonly StepTiming[]): StepFigures {
  const keyToEntrance = timings.map((timing) => timing.keyToEntrance).sort((a, b) => a - b);
  const deltas = timings.flatMap((timing) => timing.frameDeltas).sort((a, b) => a - b);
  const stepLength = timings.map((timing) => timing.keyToEnd).sort((a, b) => a - b);
  return {
    steps: timings.length,
    keyToEntrance: { p50: percentile(keyToEntrance, 0.5), p95: percentile(keyToEntrance, 0.95) },
    frameDelta: {
      p50: percentile(deltas, 0.5),
      p95: percentile(deltas, 0.95),
      worst: deltas[deltas.length - 1] ?? NaN,
      count: deltas.length,
      over33: deltas.filter((delta) => delta > 33).length,
    },
    stepLength: { p50: percentile(stepLength, 0.5), p95: percentile(stepLength, 0.95) },
  };
}

/**
 * Walks `steps` slide changes over `count` slides, to the end and back, each after the last has
 * settled; `press` sends the key and returns that step's timing.
 */
export async function walkSteps<T = StepTiming>(
  steps: number,
  count: number,
  press: (key: "ArrowRight" | "ArrowLeft") => Promise<T>,
): Promise<T[]> {
  const timings: T[] = [];
  let index = 0;
  let direction: 1 | -1 = 1;
  for (let i = 0; i < steps; i++) {
    if (index + direction < 0 || index + direction >= count) direction = direction === 1 ? -1 : 1;
    timings.push(await press(direction === 1 ? "ArrowRight" : "ArrowLeft"));
    index += direction;
  }
  return timings;
}

async function step(page: Page, key: "ArrowRight" | "ArrowLeft"): Promise<StepTiming> {
  await page.keyboard.press(key);
  return page.evaluate(
    () => (window as unknown as { __step: () => Promise<StepTiming> }).__step(),
  );
}

/** Runs `steps` slide changes and prints the figures. */
export async function runPresentationBench(steps: number): Promise<void> {
  const server = await serveDist();
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ["--no-sandbox"] });
  try {
    const page = await browser.newPage({ viewport: VIEWPORT });
    await page.route((url) => !url.href.startsWith(server.origin), (route) => route.abort("internetdisconnected"));
    await page.goto(`${server.origin}/`);
    await page
      .locator(".hymn-sidebar-item")
      .filter({ has: page.locator(":scope > span", { hasText: new RegExp(`^${HYMN}$`) }) })
      .click();
    await page.locator("button.present").click();
    await page.waitForFunction(() => document.querySelector(".presentation") && document.getAnimations().length === 0);
    const count = await page.locator(".slide-indicators button").count();
    await page.evaluate(recordSteps);

    const timings = await walkSteps(steps, count, (key) => step(page, key));

    const keyToEntrance = timings.map((timing) => timing.keyToEntrance).sort((a, b) => a - b);
    const deltas = timings.flatMap((timing) => timing.frameDeltas).sort((a, b) => a - b);
    const stepLength = timings.map((timing) => timing.keyToEnd).sort((a, b) => a - b);
    const row = (name: string, sorted: number[], unit: string) =>
      console.log(
        `${name.padEnd(34)} ${percentile(sorted, 0.5).toFixed(1).padStart(8)} ${percentile(sorted, 0.95).toFixed(1).padStart(8)}  ${unit}`,
      );
    console.log(`Chromium ${browser.version()}, ${VIEWPORT.width} × ${VIEWPORT.height}, hymn ${HYMN} (${count} slides), ${steps} steps`);
    console.log(`${"".padEnd(34)} ${"p50".padStart(8)} ${"p95".padStart(8)}`);
    row("key to entering slide's 1st frame", keyToEntrance, "ms (leave alone: 220 ms)");
    row("frame delta during a step", deltas, `ms (${deltas.length} frames)`);
    row("key to end of entrance", stepLength, "ms (leave + enter: 440 ms)");
  } finally {
    await browser.close();
    await server.close();
  }
}
