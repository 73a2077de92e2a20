/**
 * Soak: one run of the app used without a break for `minutes` (30 by default), with the minute
 * clock ticking, to show whether anything grows with use. A page script in the test host (the
 * product's start routine and shell, with a script added to its page) plays a user in rounds:
 *
 *   search (four queries) → open a hymn → favourite it and take it back → present → step right
 *   and left → Escape → drag the list pane's edge → collapse and expand the sidebar → the
 *   favourites and history sections → settings, a switch flipped and flipped back → library.
 *
 * Beside it, the driver resizes the window every 20 s (above the minimum, and once below it).
 *
 * `SOAK_ACTIVITY` runs one kind of use alone, to tell which one makes memory grow: `search` (the
 * four queries), `open` (a row opened, favourited and taken back, the favourites and history
 * sections), `present` (present, step, Escape), `drag` (the list pane's edge), `collapse` (the
 * sidebar), `settings` (a switch flipped and back), `window` (the driver's resizes, nothing in the
 * page), `idle` (nothing but the minute clock: the engine's own drift). `all` (the default) is the
 * whole round above. `SOAK_IDLE_SECONDS` leaves the app idle that long after the last round,
 * reading memory once a minute, to show what the engine gives back by itself.
 *
 * Measured after the first round and after the last, each time with hymn 1 open in the library
 * section and the page idle for a few seconds:
 *
 *   - summed PSS of the host and its helper processes (median of three samples);
 *   - DOM nodes in the document, and the animations it holds (`document.getAnimations()`);
 *   - the animations the page has started, and how many of them are not yet collected, and the
 *     elements taken out of the document and not yet collected (held weakly, so the count falls
 *     as the collector runs, and stays up only for what something keeps);
 *   - window and document listeners still attached, by event type (every other listener goes
 *     with its element);
 *   - console errors, uncaught errors and unhandled rejections of the page since it loaded;
 *
 * and PSS and private memory (summed, and the web process's alone) once a minute in between. Prints the growth; no figure makes it fail.
 */
import { APP_ORIGIN, testHostPath } from "../../tests/window/support/app";
import { DesktopSession } from "../../tests/window/support/desktop-session";
import { pageHelpers, PageReports } from "../../tests/window/support/page-reports";
import { pageScript } from "../../tests/window/support/page-script";
import { treeMemory } from "../../tests/window/support/proc";

/** What a round does: everything, or one kind of use alone (`SOAK_ACTIVITY`). */
export const ACTIVITIES = ["all", "search", "open", "present", "drag", "collapse", "settings", "window", "idle"] as const;
export type Activity = (typeof ACTIVITIES)[number];

const PAUSE_MS = 120;
const IDLE_MS = 4_000;
const RESIZE_EVERY_MS = 20_000;

interface Metrics {
  rounds: number;
  nodes: number;
  animations: number;
  /** Animations the page has started, and how many of those are not yet collected. */
  animationObjects: { started: number; alive: number };
  /** Elements taken out of the document and not yet collected, by tag and class. */
  detached: Record<string, number>;
  listeners: Record<string, number>;
  errors: string[];
}

/**
 * At document start, before the app's own script: counts the window's and the document's live
 * listeners, and collects console errors, uncaught errors and unhandled rejections.
 */
const TRACKING = `(() => {
  if (location.origin !== ${JSON.stringify(APP_ORIGIN)}) return;
  const live = new Map();
  const name = (target, type, options) =>
    (target === window ? "window " : "document ") + type + (options === true || options?.capture ? " (capture)" : "");
  const add = EventTarget.prototype.addEventListener;
  const remove = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.addEventListener = function (type, listener, options) {
    if ((this === window || this === document) && listener) {
      const key = name(this, type, options);
      const set = live.get(key) ?? new Set();
      set.add(listener);
      live.set(key, set);
    }
    return add.call(this, type, listener, options);
  };
  EventTarget.prototype.removeEventListener = function (type, listener, options) {
    if (this === window || this === document) live.get(name(this, type, options))?.delete(listener);
    return remove.call(this, type, listener, options);
  };
  const errors = [];
  const error = console.error;
  console.error = (...args) => {
    errors.push("console.error: " + args.map(String).join(" "));
    return error.apply(console, args);
  };
  add.call(window, "error", (event) => errors.push("uncaught: " + event.message));
  add.call(window, "unhandledrejection", (event) => errors.push("unhandled rejection: " + String(event.reason)));
  // Every element the app takes out of the document, held weakly: those still alive and still out
  // long after are kept by something (an animation, a closure, a cache of the engine's).
  let removed = [];
  const seen = new WeakSet();
  new MutationObserver((mutations) => {
    for (const mutation of mutations) {
      for (const node of mutation.removedNodes) {
        if (node.nodeType !== 1 || seen.has(node)) continue;
        seen.add(node);
        removed.push(new WeakRef(node));
      }
    }
  }).observe(document, { childList: true, subtree: true });
  const detached = () => {
    removed = removed.filter((ref) => ref.deref() !== undefined);
    const byClass = {};
    for (const ref of removed) {
      const element = ref.deref();
      if (!element || element.isConnected) continue;
      const name = element.tagName.toLowerCase() + (element.classList.length ? "." + [...element.classList].join(".") : "");
      byClass[name] = (byClass[name] ?? 0) + 1;
    }
    return byClass;
  };
  // Every animation the page starts, held weakly: an engine may keep spent ones for the page's
  // whole life, which no count of the document's animations shows.
  let animations = [];
  let animationsStarted = 0;
  const animate = Element.prototype.animate;
  Element.prototype.animate = function (...args) {
    const animation = animate.apply(this, args);
    animationsStarted += 1;
    animations.push(new WeakRef(animation));
    return animation;
  };
  const animationObjects = () => {
    animations = animations.filter((ref) => ref.deref() !== undefined);
    return { started: animationsStarted, alive: animations.length };
  };
  window.__soak = {
    animationObjects,
    detached,
    listeners: () => Object.fromEntries([...live].filter(([, set]) => set.size > 0).map(([key, set]) => [key, set.size])),
    errors,
  };
})();
`;

function soakScript(reportUrl: string, minutes: number, activity: Activity): string {
  // The tracking is installed after the script's own load listener, which it does not count.
  return pageScript(`${pageHelpers(reportUrl)}
  const pause = (ms = ${PAUSE_MS}) => new Promise((resolve) => setTimeout(resolve, ms));
  const nav = (i) => document.querySelectorAll(".nav-sidebar nav button")[i];
  const rows = () => document.querySelectorAll(".hymn-sidebar-item");
  const key = (name) => window.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true }));
  const search = (text) => {
    const input = document.querySelector(".search input");
    input.value = text;
    input.dispatchEvent(new Event("input", { bubbles: true }));
  };
  const home = async () => {
    nav(0).click();
    await until(() => nav(0).classList.contains("active"), "the library section");
    search("");
    await pause();
    rows()[0].click();
    await pause();
  };
  const metrics = (rounds) => ({
    rounds,
    nodes: document.getElementsByTagName("*").length,
    animations: document.getAnimations().length,
    detached: window.__soak.detached(),
    animationObjects: window.__soak.animationObjects(),
    listeners: window.__soak.listeners(),
    errors: window.__soak.errors.slice(),
  });
  const only = (kind) => ${JSON.stringify(activity)} === "all" || ${JSON.stringify(activity)} === kind;
  const round = async (n) => {
    nav(0).click();
    await until(() => document.querySelector(".search input"), "the search field");
    if (only("search")) {
      for (const text of ["graça", "12", "senhor", ""]) {
        search(text);
        await pause();
      }
    }
    if (only("open")) {
      const list = rows();
      list[(7 * n) % list.length].click();
      await pause();
      await click(".detail-favorite");
      await pause();
      await click(".detail-favorite");
      await pause();
    }
    if (only("present")) await present();
    if (only("drag")) await drag();
    if (only("collapse")) {
      await click(".sidebar-toggle");
      await pause();
      await click(".sidebar-toggle");
      await pause();
    }
    if (only("open")) {
      nav(1).click();
      await pause();
      nav(2).click();
      await pause();
    }
    if (only("settings")) {
      await click(".aside-bottom button");
      await pause();
      await click(".settings-switch");
      await pause();
      await click(".settings-switch");
      await pause();
    }
    if (only("idle")) await pause(1000);
  };
  const present = async () => {
    await click(".present");
    await until(() => document.querySelector(".presentation"), "the presentation");
    for (let i = 0; i < 4; i++) {
      key("ArrowRight");
      await pause(250);
    }
    key("ArrowLeft");
    await pause(250);
    key("Escape");
    await until(() => document.querySelector(".hymn-detail"), "the library window back");
    await pause();
  };
  const drag = async () => {
    const edge = document.querySelector(".hymn-sidebar-resizer");
    edge.dispatchEvent(new PointerEvent("pointerdown", { bubbles: true, clientX: 520 }));
    await pause(30);
    for (const x of [480, 430, 380, 520]) {
      window.dispatchEvent(new PointerEvent("pointermove", { clientX: x }));
      await pause(30);
    }
    window.dispatchEvent(new PointerEvent("pointerup", {}));
    await pause();
  };
  (async () => {
    await rendered();
    await round(0);
    await home();
    await pause(${IDLE_MS});
    report("start", metrics(1));
    await pause(${IDLE_MS});
    const end = Date.now() + ${minutes * 60_000};
    let rounds = 1;
    let minute = Date.now() + 60000;
    while (Date.now() < end) {
      await round(rounds);
      rounds += 1;
      if (Date.now() >= minute) {
        minute += 60000;
        await home();
        report("minute", metrics(rounds));
      }
    }
    await home();
    await pause(${IDLE_MS});
    report("end", metrics(rounds));
  })().catch((error) => report("failed", String(error)));`) + TRACKING;
}

/**
 * One look at the memory of `pid` and every process below it, in MiB: PSS (shared pages divided
 * among the processes that map them, so other programs running the same libraries lower it) and
 * private memory (pages of these processes alone, which nothing else running moves), with the
 * PSS of each process by name.
 */
interface Memory {
  pss: number;
  private: number;
  /** Private memory of the web process alone, where the page's own memory lives. */
  webPrivate: number;
  pssByName: Map<string, number>;
}

function memory(pid: number): Memory {
  const sample: Memory = { pss: 0, private: 0, webPrivate: 0, pssByName: new Map() };
  for (const member of treeMemory(pid)) {
    sample.pss += member.pss;
    sample.private += member.private;
    if (member.name.startsWith("WebKitWebProces")) sample.webPrivate += member.private;
    sample.pssByName.set(member.name, (sample.pssByName.get(member.name) ?? 0) + member.pss);
  }
  return sample;
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The middle of three looks, half a second apart, by PSS. */
async function medianMemory(pid: number): Promise<Memory> {
  const samples: Memory[] = [];
  for (let i = 0; i < 3; i++) {
    samples.push(memory(pid));
    if (i < 2) await sleep(500);
  }
  return samples.sort((x, y) => x.pss - y.pss)[1] ?? memory(pid);
}

/** "300 of 412 animations alive, 12 detached elements alive (div.lyrics 3, …)". */
function objectSummary(metrics: Metrics): string {
  const { started, alive } = metrics.animationObjects;
  return `${alive} of ${started} animations alive, ${detachedSummary(metrics.detached)}`;
}

/** "412 detached elements alive (div.lyrics 300, …)": the five most numerous kinds. */
function detachedSummary(detached: Record<string, number>): string {
  const kinds = Object.entries(detached).sort(([, a], [, b]) => b - a);
  const total = kinds.reduce((sum, [, count]) => sum + count, 0);
  const top = kinds.slice(0, 5).map(([name, count]) => `${name} ${count}`).join(", ");
  return `${total} detached elements alive${top ? ` (${top})` : ""}`;
}

const mib = (value: number) => `${value.toFixed(1)} MiB`;

export async function runSoak(minutes: number, activity: string = "all", idleSeconds = 0): Promise<void> {
  if (!(minutes > 0)) throw new Error(`SOAK_MINUTES=${minutes} is not a duration in minutes`);
  if (!(ACTIVITIES as readonly string[]).includes(activity)) {
    throw new Error(`SOAK_ACTIVITY=${activity} is none of ${ACTIVITIES.join(", ")}`);
  }
  if (!(idleSeconds >= 0)) throw new Error(`SOAK_IDLE_SECONDS=${idleSeconds} is not a number of seconds`);
  const session = await DesktopSession.start();
  const reports = await PageReports.start();
  let resizer: NodeJS.Timeout | undefined;
  // An interrupted soak (Ctrl+C) still ends the app and its private desktop, which run in process
  // groups of their own and would otherwise stay behind.
  const interrupted = (signal: NodeJS.Signals) => {
    console.log(`\nSoak interrupted by ${signal}; ending the app.`);
    void session.dispose().finally(() => process.exit(130));
  };
  process.once("SIGINT", interrupted);
  process.once("SIGTERM", interrupted);
  try {
    const script = session.writeFile("soak.js", soakScript(reports.url, minutes, activity as Activity));
    const app = session.launch(testHostPath, { env: { ORVANEL_TEST_USER_SCRIPT: script } });
    const alive = () => (app.running ? undefined : app.describe());
    const [window = ""] = await session.x11.waitForWindows(1, app);
    console.log(`Soak: ${minutes} min of scripted use (${activity}) in one run of the app (pid ${app.pid}).`);

    const start = (await reports.next("start", { timeoutMs: 120_000, alive })).value as Metrics;
    const startMemory = await medianMemory(app.pid);
    const startPss = startMemory.pss;
    const began = Date.now();
    console.log(`  start   PSS ${mib(startPss)}, private ${mib(startMemory.private)} (web process ${mib(startMemory.webPrivate)}), ${start.nodes} DOM nodes, ${start.animations} animations, ${objectSummary(start)}`);

    const sizes = [[1200, 800], [1440, 900], [900, 600], [1440, 900]] as const;
    let resizes = 0;
    // Window resizes are an activity of their own: a run of one other kind leaves the window be.
    if (activity === "all" || activity === "window") resizer = setInterval(() => {
      const [width, height] = sizes[resizes++ % sizes.length] ?? [1440, 900];
      void session.x11.run("xdotool", ["windowsize", window, String(width), String(height)]).catch(() => undefined);
    }, RESIZE_EVERY_MS);

    let end: Metrics | undefined;
    while (!end) {
      const next = await reports.next(["minute", "end", "failed"], { timeoutMs: (minutes + 5) * 60_000, alive });
      if (next.kind === "failed") throw new Error(`the page script failed: ${JSON.stringify(next.value)}`);
      const metrics = next.value as Metrics;
      if (next.kind === "end") {
        end = metrics;
      } else {
        const elapsed = (Date.now() - began) / 60_000;
        const now = memory(app.pid);
        console.log(`  ${elapsed.toFixed(1).padStart(5)} min  PSS ${mib(now.pss)}, private ${mib(now.private)} (web process ${mib(now.webPrivate)}), ${metrics.rounds} rounds, ${metrics.nodes} DOM nodes, ${metrics.animations} animations, ${objectSummary(metrics)}`);
      }
    }
    clearInterval(resizer);
    resizer = undefined;
    await session.x11.run("xdotool", ["windowsize", window, "1440", "900"]);
    const endMemory = await medianMemory(app.pid);
    const endPss = endMemory.pss;
    console.log(`  end     PSS ${mib(endPss)}, private ${mib(endMemory.private)} (web process ${mib(endMemory.webPrivate)}), ${end.nodes} DOM nodes, ${end.animations} animations, ${objectSummary(end)}, after ${end.rounds} rounds and ${resizes} window resizes`);
    // Left alone, the engine may give memory back (its collector and its allocator's scavenger run
    // on timers): what stays after a long idle is what the use kept.
    for (let waited = 0; waited < idleSeconds; ) {
      const step = Math.min(60, idleSeconds - waited);
      await sleep(step * 1000);
      waited += step;
      const idle = await medianMemory(app.pid);
      console.log(`  idle ${String(waited).padStart(4)} s  PSS ${mib(idle.pss)}, private ${mib(idle.private)} (web process ${mib(idle.webPrivate)})`);
    }

    const status = await session.closeApp(app, [window]);
    const consoleErrors = app.stdout.split("\n").filter((line) => /CONSOLE .*ERROR|ERROR/i.test(line));

    console.log();
    console.log(`                     start       end    growth`);
    console.log(`  PSS (MiB)     ${startPss.toFixed(1).padStart(9)} ${endPss.toFixed(1).padStart(9)} ${(endPss - startPss).toFixed(1).padStart(9)}  (${(((endPss - startPss) / startPss) * 100).toFixed(1)}%)`);
    for (const name of [...new Set([...startMemory.pssByName.keys(), ...endMemory.pssByName.keys()])].sort()) {
      const [a, b] = [startMemory.pssByName.get(name) ?? 0, endMemory.pssByName.get(name) ?? 0];
      console.log(`    ${name.padEnd(16)}${a.toFixed(1).padStart(6)} ${b.toFixed(1).padStart(9)} ${(b - a).toFixed(1).padStart(9)}`);
    }
    const [pa, pb] = [startMemory.private, endMemory.private];
    console.log(`  private (MiB) ${pa.toFixed(1).padStart(9)} ${pb.toFixed(1).padStart(9)} ${(pb - pa).toFixed(1).padStart(9)}  (${(((pb - pa) / pa) * 100).toFixed(1)}%)`);
    console.log(`  DOM nodes     ${String(start.nodes).padStart(9)} ${String(end.nodes).padStart(9)} ${String(end.nodes - start.nodes).padStart(9)}`);
    const types = [...new Set([...Object.keys(start.listeners), ...Object.keys(end.listeners)])].sort();
    if (types.length === 0) console.log("  window and document listeners of the app: none at either point");
    for (const type of types) {
      const [a, b] = [start.listeners[type] ?? 0, end.listeners[type] ?? 0];
      console.log(`  ${type.padEnd(26)} ${String(a).padStart(4)} ${String(b).padStart(9)} ${String(b - a).padStart(9)}   listeners`);
    }
    console.log(`  page errors        ${String(start.errors.length).padStart(4)} ${String(end.errors.length).padStart(9)}`);
    for (const error of end.errors.slice(0, 10)) console.log(`    ${error}`);
    console.log(`  console lines at error level in the web view's output: ${consoleErrors.length}`);
    for (const line of consoleErrors.slice(0, 10)) console.log(`    ${line}`);
    console.log(`  exit status after closing the window: ${status.signal ?? status.code}`);
  } finally {
    process.off("SIGINT", interrupted);
    process.off("SIGTERM", interrupted);
    if (resizer) clearInterval(resizer);
    await reports.close();
    await session.dispose();
  }
}
