/**
 * The projector in the real windows, on a laptop panel and a projector (Xorg's dummy driver): the
 * test host under WebDriver with the product's renderer setting, hymn 131 projected from its row.
 * For each ArrowRight or ArrowLeft sent to the main window (the operator view), a page script in
 * both windows records, on one clock (each page's time origin plus its own time):
 *
 *   - the keydown in the main window;
 *   - in the audience window, the first frame after its document first changes once the host has
 *     relayed the new live slide ("first changed frame"), and the first frame after the entering
 *     slide joined its document, the figure that the single-window presentation's benchmark
 *     measures (bench/presentation: key to entering slide's first frame, 220 ms of leave included);
 *
 * and, before and after, the summed PSS of the app's processes: the single window with the
 * library, then with the audience window open and settled. With the remote on and a Comando phone
 * paired (bench/remote), every other step is the phone's "next" or "previous" over the remote's
 * WebSocket in place of the key, timed from its send to the same audience frames, so that the two
 * take turns under the same load. It only reports.
 */
import { By, Key, type WebDriver } from "selenium-webdriver";
import { startWebDriver } from "../../tests/webdriver/driver";
import { openHymn, waitForView } from "../../tests/webdriver/library-page";
import { proxyEnv, refusingProxyUrl } from "../../tests/window/library-screen";
import { DesktopSession } from "../../tests/window/support/desktop-session";
import { PageReports, REPORT_TO } from "../../tests/window/support/page-reports";
import { processTree } from "../../tests/window/support/proc";
import { waitFor } from "../../tests/window/support/wait";
import { DummyMonitors, startDummyXorg } from "../../tests/window/support/xorg";
import { readFileSync } from "node:fs";
import { HYMN, walkSteps } from "../presentation/presentation-bench";
import { type PairedPhone, pairPhone, turnRemoteOn } from "../remote/remote-bench";
import { percentile } from "../stats";

/** How long the app runs untouched before its memory is read. */
const SETTLE_MS = 5_000;

export interface AudienceStep {
  /** Keydown in the main window to the audience's first frame after its document changed. */
  keyToChange: number;
  /** Keydown to the audience's first frame with the entering slide. */
  keyToEntrance: number;
}

export interface ProjectorFigures {
  steps: number;
  keyToChange: { p50: number; p95: number };
  keyToEntrance: { p50: number; p95: number };
  /** A phone's press to the audience's first changed frame, and the phone's steps; none when it could not pair. */
  phone?: { steps: number; pressToChange: { p50: number; p95: number } };
  /** Summed PSS, MiB: one window with the library, and with the audience window open. */
  pssSingle: number;
  pssAudience: number;
}

/** The page script of both windows; `reportUrl` is where the audience window posts its steps. */
function recorder(reportUrl: string): string {
  return `(() => {
  if (location.origin !== "orvanel://localhost") return;
  ${REPORT_TO}
  const clock = (t) => performance.timeOrigin + t;
  if (new URLSearchParams(location.search).get("view") !== "audience") {
    window.__keys = [];
    addEventListener("keydown", (event) => window.__keys.push(clock(event.timeStamp)), { capture: true });
    return;
  }
  let step;
  let mutated = false;
  // The first frame that draws anything new: the leave of the slide shown is an animation, which
  // changes no element, and the entering slide is an element added.
  const watch = (t) => {
    const current = step;
    if (!current) return;
    if (mutated || document.getAnimations().some((animation) => animation.playState === "running")) {
      current.changed = clock(t);
      return;
    }
    requestAnimationFrame(watch);
  };
  // Listening from document start, this runs before the page's own listener sees the slide.
  addEventListener("orvanel-host", (event) => {
    if (event.detail?.type !== "live") return;
    step = { changed: undefined, entered: undefined };
    mutated = false;
    requestAnimationFrame(watch);
  }, { capture: true });
  const settled = () => {
    if (document.getAnimations().some((animation) => animation.playState === "running")) {
      requestAnimationFrame(settled);
      return;
    }
    reportTo(${JSON.stringify(reportUrl)}, JSON.stringify({ kind: "step", value: step }));
    step = undefined;
  };
  new MutationObserver((records) => {
    const current = step;
    if (!current) return;
    mutated = true;
    const entering = records.some((record) => [...record.addedNodes].some((node) => node.nodeType === 1));
    if (entering && current.entered === undefined) {
      current.entered = 0;
      requestAnimationFrame((t) => {
        current.entered = clock(t);
        requestAnimationFrame(settled);
      });
    }
  }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
})();`;
}

/** Summed PSS in MiB of the app: every process under the driver but the driver itself. */
function appPss(driverPid: number): number {
  let kib = 0;
  for (const entry of processTree(driverPid)) {
    if (entry.pid === driverPid) continue;
    try {
      kib += Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${entry.pid}/smaps_rollup`, "utf8"))?.[1] ?? 0);
    } catch {
      // Ended while we looked.
    }
  }
  return kib / 1024;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The audience's frames of the step under way, on the pages' clock. */
async function audienceFrames(reports: PageReports): Promise<{ changed: number; entered: number }> {
  const { value } = await reports.next("step", { timeoutMs: 30_000 });
  return value as { changed: number; entered: number };
}

async function keyStep(driver: WebDriver, reports: PageReports, key: "ArrowRight" | "ArrowLeft"): Promise<AudienceStep> {
  await driver.actions().sendKeys(key === "ArrowRight" ? Key.ARROW_RIGHT : Key.ARROW_LEFT).perform();
  const { changed, entered } = await audienceFrames(reports);
  const keys = await driver.executeScript<number[]>(() => (window as unknown as { __keys: number[] }).__keys);
  const pressed = keys[keys.length - 1] ?? NaN;
  return { keyToChange: changed - pressed, keyToEntrance: entered - pressed };
}

async function phoneStep(phone: PairedPhone, reports: PageReports, key: "ArrowRight" | "ArrowLeft"): Promise<number> {
  const sent = phone.press(key === "ArrowRight" ? "next" : "previous");
  const { changed } = await audienceFrames(reports);
  return changed - sent;
}

const p50p95 = (values: number[]) => ({ p50: percentile(values, 50), p95: percentile(values, 95) });

/**
 * `steps` operator keys with the audience window open, and as many phone presses between them;
 * undefined (with a message) if it cannot run.
 */
export async function measureProjector(steps: number): Promise<ProjectorFigures | undefined> {
  if (process.getuid?.() !== 0) {
    console.error("projector: Xorg with the dummy driver runs only as root; not measured");
    return undefined;
  }
  const session = await DesktopSession.start({ displayServer: startDummyXorg });
  const reports = await PageReports.start();
  try {
    await DummyMonitors.setUp(session.x11);
    const offline = proxyEnv(await refusingProxyUrl());
    const remote = await turnRemoteOn(session);
    const app = await startWebDriver({
      session,
      userScript: recorder(reports.url),
      env: { WEBKIT_DISABLE_DMABUF_RENDERER: "1", ...offline, ...remote.env },
    }).catch((error: Error) => {
      console.error(`projector: ${error.message}`);
      return undefined;
    });
    if (!app) return undefined;
    let phone: PairedPhone | undefined;
    try {
      const { driver } = app;
      await waitForView(driver, "the library");
      await openHymn(driver, String(HYMN));
      await pause(SETTLE_MS);
      const pssSingle = appPss(app.server.pid);

      await driver.findElement(By.css("button.present")).click();
      await waitFor("the operator view", async () =>
        (await driver.executeScript<boolean>(() => document.querySelector(".operator") !== null)) || undefined,
      { timeoutMs: 30_000 });
      await waitFor("the audience window", async () => ((await session.x11.windowsWithRole("audience")).length > 0 ? true : undefined), { timeoutMs: 30_000 });
      await pause(SETTLE_MS);
      const pssAudience = appPss(app.server.pid);
      // Paired once the memory is read, so that both readings stay those of the app without a phone.
      phone = await pairPhone(driver, remote.port).catch((error: Error) => {
        console.error(`projector: the phone is not measured: ${error.message}`);
        return undefined;
      });

      const slides = await driver.executeScript<number>(() => document.querySelectorAll(".operator-card").length);
      // One walk to the end and back first, so that every slide has been laid out once.
      await walkSteps(2 * (slides - 1), slides, (key) => keyStep(driver, reports, key));
      const keys: AudienceStep[] = [];
      const presses: number[] = [];
      await walkSteps(phone ? 2 * steps : steps, slides, async (key) => {
        if (phone && keys.length > presses.length) presses.push(await phoneStep(phone, reports, key));
        else keys.push(await keyStep(driver, reports, key));
      });
      return {
        steps,
        keyToChange: p50p95(keys.map((t) => t.keyToChange)),
        keyToEntrance: p50p95(keys.map((t) => t.keyToEntrance)),
        phone: phone ? { steps: presses.length, pressToChange: p50p95(presses) } : undefined,
        pssSingle,
        pssAudience,
      };
    } finally {
      phone?.close();
      await app.dispose();
    }
  } finally {
    await reports.close();
    await session.dispose();
  }
}
