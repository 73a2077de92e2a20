/**
 * What starting Orvanel costs, beside two references, all in one run:
 *
 *   - an empty WebKitGTK page (empty_page.c): the floor for any app built on this web view;
 *   - Debian's Chromium in --app mode, showing the same document served on loopback.
 *
 * Orvanel runs twice over: once with the fonts' host refused at once (as on a machine without
 * network), once with it never answering (a loopback proxy that accepts and stays silent), so
 * the two first paints compare within one run. No subject reaches beyond loopback: each is given
 * a proxy on loopback.
 *
 * Each subject runs once to warm up and then `runs` times, the subjects taking turns, each in a
 * private desktop (Xvfb, session bus and XDG folders of its own, kept across its runs as a user's
 * would be). Measured per launch:
 *
 *   - painted: from spawning the process to the moment the screen shows the library window: the
 *     sidebar, the selected first row of the hymn list and the reading view's present button, in
 *     one look (the empty page: its teal at the same points);
 *   - memory: the summed proportional set size (PSS) of the process and all its descendants
 *     (the web engine's helper processes), 5 s after the paint.
 *
 * Prints every launch, the medians and the ratios against the goals (painted within 1.10x of the
 * empty page, PSS within 1.15x). It only reports: no figure makes it fail.
 */
import { spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { dirname, extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { productPath, repoRoot } from "../../tests/window/support/app";
import { compiledHelper } from "../../tests/window/support/c-helper";
import { DesktopSession } from "../../tests/window/support/desktop-session";
import { sameColour } from "../../tests/window/support/pixels";
import { processTree, treeMemory, waitUntilEnded } from "../../tests/window/support/proc";
import { type AppProcess } from "../../tests/window/support/processes";
import { waitFor } from "../../tests/window/support/wait";
import { LIBRARY_PAINTED, type ScreenPoint, proxyEnv, refusingProxyUrl, startStalledProxy } from "../../tests/window/library-screen";
import { format, median, ratio } from "../stats";

const here = dirname(fileURLToPath(import.meta.url));
const dist = join(repoRoot, "dist");

const MEMORY_AT_MS = 5_000;
const PAINT_TIMEOUT_MS = 30_000;
const PAINT_GOAL = 1.1;
const PSS_GOAL = 1.15;

interface Subject {
  name: string;
  command: string;
  args(session: DesktopSession): string[];
  env?: Record<string, string>;
  /** What the screen shows once this subject has painted. */
  painted: readonly ScreenPoint[];
}

interface Launch {
  paintMs: number;
  pssMiB: number;
}

export interface Result {
  name: string;
  paint: number;
  pss: number;
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Serves dist/ on loopback, as a web server would serve the same four documents. */
async function serveDist(): Promise<{ port: number; close(): Promise<void> }> {
  const types: Record<string, string> = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png" };
  const server = createServer((request, response) => {
    const path = new URL(request.url ?? "/", "http://localhost").pathname;
    const file = normalize(join(dist, path === "/" ? "index.html" : path));
    if (!file.startsWith(dist) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
  return {
    port: (server.address() as AddressInfo).port,
    close: () => new Promise((r) => server.close(() => r())),
  };
}

/** Summed PSS in MiB of `pid` and its descendants. */
function treePss(pid: number): number {
  return treeMemory(pid).reduce((sum, member) => sum + member.pss, 0);
}

async function stop(app: AppProcess): Promise<void> {
  const tree = processTree(app.pid);
  app.kill("SIGTERM");
  await waitUntilEnded(tree, app.label, 10_000).catch(() => {
    app.kill("SIGKILL");
    for (const entry of tree) {
      try {
        process.kill(entry.pid, "SIGKILL");
      } catch {
        // Already gone.
      }
    }
  });
}

/** One launch of `subject`: time until it is painted, and memory at 5 s. */
async function launchOnce(subject: Subject, session: DesktopSession, probe: string): Promise<Launch> {
  const [first] = subject.painted;
  if (!first) throw new Error(`${subject.name}: no point to watch`);
  // The X server removes a killed client's window a moment after the process has gone.
  await waitFor("the previous window to leave the screen", async () => {
    return sameColour(await session.screen.pixel(first.x, first.y), first.colour, 3) ? undefined : true;
  }, { timeoutMs: 10_000, intervalMs: 20 });

  // The probe watches the screen from before the spawn, so the paint cannot slip by.
  const points = subject.painted.map((p) => `${p.x},${p.y},${p.colour.slice(1)}`);
  const watcher = spawn(probe, ["3", String(PAINT_TIMEOUT_MS), ...points], {
    env: session.env,
    stdio: ["ignore", "pipe", "inherit"],
  });
  let watched = "";
  watcher.stdout.setEncoding("utf8").on("data", (chunk: string) => (watched += chunk));
  const watcherDone = new Promise((r) => watcher.once("exit", r));
  await waitFor("pixel_probe to start", () => {
    if (watcher.exitCode !== null) throw new Error(`pixel_probe could not start: exit ${watcher.exitCode}, ${JSON.stringify(watched)}`);
    return watched.startsWith("ready\n") ? true : undefined;
  }, { timeoutMs: 10_000, intervalMs: 5 });

  const started = process.hrtime.bigint();
  const app = session.launch(subject.command, { args: subject.args(session), env: subject.env });
  await watcherDone;
  const paintedAt = /^(\d+)$/m.exec(watched.slice("ready\n".length))?.[1];
  // pixel_probe reports CLOCK_MONOTONIC, the clock behind process.hrtime.
  const paintMs = paintedAt ? Number(BigInt(paintedAt) - started) / 1e6 : NaN;
  // Memory once the painted window has settled: 5 s after the paint (or after the spawn, if it
  // never painted), when the first layout's garbage is collectable and nothing is loading.
  await sleep((Number.isFinite(paintMs) ? paintMs : 0) + MEMORY_AT_MS - Number(process.hrtime.bigint() - started) / 1e6);
  const pssMiB = app.running ? treePss(app.pid) : NaN;
  await stop(app);
  return { paintMs, pssMiB };
}

/**
 * Launches every subject `runs` times after one warm-up round, in rounds that take each subject in
 * turn (in a rotated order each round), so that a change in the machine's load falls on all of
 * them alike. Each subject keeps one desktop session for all its launches.
 */
async function measureAll(subjects: readonly Subject[], runs: number, probe: string): Promise<Result[]> {
  const present = subjects.filter((subject) => {
    if (existsSync(subject.command)) return true;
    console.log(`  ${subject.name}: ${subject.command} not found, skipped`);
    return false;
  });
  const sessions = new Map<Subject, DesktopSession>();
  const launches = new Map<Subject, Launch[]>(present.map((subject) => [subject, []]));
  try {
    for (const subject of present) sessions.set(subject, await DesktopSession.start());
    for (let round = 0; round <= runs; round++) {
      const order = present.map((_, i) => present[(i + round) % present.length]);
      for (const subject of order) {
        const session = subject && sessions.get(subject);
        if (!subject || !session) continue;
        const launch = await launchOnce(subject, session, probe);
        if (round > 0) launches.get(subject)?.push(launch);
      }
    }
  } finally {
    for (const session of sessions.values()) await session.dispose();
  }
  return subjects.map((subject) => {
    const own = launches.get(subject) ?? [];
    if (own.length > 0) {
      console.log(
        `  ${subject.name}: painted ms ${own.map((l) => format(l.paintMs)).join(", ")};` +
          ` PSS MiB ${own.map((l) => format(l.pssMiB, 1)).join(", ")}`,
      );
    }
    return { name: subject.name, paint: median(own.map((l) => l.paintMs)), pss: median(own.map((l) => l.pssMiB)) };
  });
}

/** The four subjects' medians: orvanel, orvanel with the fonts' host silent, the empty page, Chromium. */
export interface LaunchFigures {
  own: Result;
  silent: Result;
  empty: Result;
  chromium: Result;
}

/** Launches the four subjects in turn, `runs` times each after a warm-up; undefined if unbuilt. */
export async function measureLaunch(runs: number): Promise<LaunchFigures | undefined> {
  for (const [path, what] of [[productPath, "the product"], [join(dist, "index.html"), "the front-end build"]] as const) {
    if (!existsSync(path)) {
      console.error(`bench:launch: ${path} not found (${what}): build first with \`make build\``);
      process.exitCode = 1;
      return undefined;
    }
  }
  const probe = await compiledHelper(join(here, "pixel_probe.c"), { flags: ["-lX11"] });
  const emptyPage = await compiledHelper(join(here, "empty_page.c"), { packages: ["webkit2gtk-4.1"] });
  const site = await serveDist();
  const refusing = await refusingProxyUrl();
  const stalled = await startStalledProxy();

  const teal = LIBRARY_PAINTED.map((point) => ({ ...point, colour: "#065160" }));
  const subjects: Subject[] = [
    { name: "orvanel", command: productPath, args: () => [], env: proxyEnv(refusing), painted: LIBRARY_PAINTED },
    { name: "orvanel, fonts' host silent", command: productPath, args: () => [], env: proxyEnv(stalled.url), painted: LIBRARY_PAINTED },
    { name: "empty WebKitGTK page", command: emptyPage, args: () => [], painted: teal },
    {
      name: "chromium --app",
      command: "/usr/bin/chromium",
      args: (session) => [
        `--app=http://127.0.0.1:${site.port}/`,
        // --test-type keeps the warning bar about --no-sandbox off the page.
        "--no-sandbox", "--test-type", "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--password-store=basic",
        `--proxy-server=${refusing}`,
        "--window-position=0,0", "--window-size=1440,900",
        `--user-data-dir=${join(session.root, "chromium-profile")}`,
      ],
      painted: LIBRARY_PAINTED,
    },
  ];

  console.log(`Launch until the library window is painted, and PSS ${MEMORY_AT_MS / 1000} s after the paint: medians of ${runs} runs after 1 warm-up.`);
  let results: Result[];
  try {
    results = await measureAll(subjects, runs, probe);
  } finally {
    await stalled.close();
    await site.close();
  }
  const [own, silent, empty, chromium] = results;
  return own && silent && empty && chromium ? { own, silent, empty, chromium } : undefined;
}

export async function runLaunchBench(runs: number): Promise<void> {
  const figures = await measureLaunch(runs);
  if (!figures) return;
  const results = [figures.own, figures.silent, figures.empty, figures.chromium];

  const width = Math.max(...results.map((r) => r.name.length));
  console.log();
  console.log(`${"".padEnd(width)}  painted (ms)  PSS (MiB)`);
  for (const r of results) {
    console.log(`${r.name.padEnd(width)}  ${format(r.paint).padStart(12)}  ${format(r.pss, 1).padStart(9)}`);
  }
  const { own, silent, empty, chromium } = figures;
  const within = (a: number, b: number, goal: number) => (Number.isFinite(a / b) ? (a / b <= goal ? "yes" : "no") : "unknown");
  console.log();
  console.log(`orvanel / empty page:          painted ${ratio(own.paint, empty.paint)}, PSS ${ratio(own.pss, empty.pss)}`);
  console.log(`orvanel / chromium:            painted ${ratio(own.paint, chromium.paint)}, PSS ${ratio(own.pss, chromium.pss)}`);
  console.log(`fonts' host silent / refused:  painted ${ratio(silent.paint, own.paint)}`);
  console.log(
    `goals: painted within ${PAINT_GOAL}x of the empty page: ${within(own.paint, empty.paint, PAINT_GOAL)};` +
      ` PSS within ${PSS_GOAL}x: ${within(own.pss, empty.pss, PSS_GOAL)}`,
  );
}
