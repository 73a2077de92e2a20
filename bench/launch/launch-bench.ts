/**
 * What starting Orvanel costs, beside two references, all in one run:
 *
 *   - an empty WebKitGTK page (empty_page.c): the floor for any app built on this web view;
 *   - Debian's Chromium in --app mode, showing the same document served on loopback.
 *
 * No subject reaches beyond loopback: each is given a proxy on loopback that refuses at once.
 * COMPARE=path[,label=path...] adds other builds of Orvanel as subjects of the same run (a build
 * without one change, to see what that change costs against the same floor, under the same load).
 *
 * Orvanel is a subject twice: with no own hymns, and with 5,000 generated ones in its data folder
 * before the first launch (OWN_HYMNS for another count). The second counts as painted only when
 * the same look also shows the "Meus hinos" badge reading 5000, so its time is that of a first
 * frame that already counts them.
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
import { writeOwnHymns } from "../../tests/window/support/own-hymn-files";
import { sameColour } from "../../tests/window/support/pixels";
import { processTree, treeMemory, waitUntilEnded } from "../../tests/window/support/proc";
import { type AppProcess } from "../../tests/window/support/processes";
import { waitFor } from "../../tests/window/support/wait";
import { LIBRARY_PAINTED, type ScreenPoint, proxyEnv, refusingProxyUrl } from "../../tests/window/library-screen";
import { format, median, ratio } from "../stats";

const here = dirname(fileURLToPath(import.meta.url));
const dist = join(repoRoot, "dist");

const MEMORY_AT_MS = 5_000;
const PAINT_TIMEOUT_MS = 30_000;
const PAINT_GOAL = 1.1;
const PSS_GOAL = 1.15;
/** The memory of a library of own hymns against none. */
export const OWN_PSS_GOAL = 1.1;
/**
 * How many own hymns the second Orvanel subject has in its folder: a church's whole library
 * brought from another program (OWN_HYMNS=1000 for the figure of before).
 */
export const OWN_HYMN_COUNT = Number(process.env.OWN_HYMNS ?? 5000);

/**
 * The "Meus hinos" badge reading the own hymns' count, at 1440 x 900: a point that only a count of
 * four digits starting with that digit draws there (the badge is right-aligned, and the sidebar's
 * teal is its background). For 1000, the stem of its "1"; for 5000, the top bar of its "5".
 */
const OWN_BADGES: Readonly<Record<number, ScreenPoint>> = {
  1000: { what: "the Meus hinos badge reading 1000", x: 176, y: 356, colour: "#e5edef" },
  5000: { what: "the Meus hinos badge reading 5000", x: 173, y: 353, colour: "#ffffff" },
};

/** The badge's point for `count` own hymns; none for a count without one (the library alone then). */
export function ownBadge(count: number): ScreenPoint[] {
  const point = OWN_BADGES[count];
  if (!point) console.log(`  no point of the badge is known for ${count} own hymns: their launch counts the library painted alone`);
  return point ? [point] : [];
}

export interface Subject {
  name: string;
  command: string;
  args(session: DesktopSession): string[];
  env?: Record<string, string>;
  /** What the screen shows once this subject has painted. */
  painted: readonly ScreenPoint[];
  /** Sets up the subject's desktop once, before its first launch (its data folder, say). */
  prepare?(session: DesktopSession): void;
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
  const types: Record<string, string> = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png", ".woff2": "font/woff2" };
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
export async function measureAll(subjects: readonly Subject[], runs: number, probe: string): Promise<Result[]> {
  const present = subjects.filter((subject) => {
    if (existsSync(subject.command)) return true;
    console.log(`  ${subject.name}: ${subject.command} not found, skipped`);
    return false;
  });
  const sessions = new Map<Subject, DesktopSession>();
  const launches = new Map<Subject, Launch[]>(present.map((subject) => [subject, []]));
  try {
    for (const subject of present) {
      const session = await DesktopSession.start();
      sessions.set(subject, session);
      subject.prepare?.(session);
    }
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

/** The subjects' medians: orvanel, the empty page, Chromium, orvanel with the own hymns, and the builds COMPARE names. */
export interface LaunchFigures {
  own: Result;
  empty: Result;
  chromium: Result;
  ownHymns: Result;
  compared: Result[];
}

/** The other builds that COMPARE names, as "path" or "label=path", separated by commas. */
export function comparedBuilds(value = process.env.COMPARE ?? ""): { name: string; path: string }[] {
  return value
    .split(",")
    .map((item) => item.trim())
    .filter((item) => item !== "")
    .map((item) => {
      const at = item.indexOf("=");
      return at > 0 ? { name: item.slice(0, at), path: item.slice(at + 1) } : { name: item, path: item };
    });
}

/** Launches the five subjects in turn, `runs` times each after a warm-up; undefined if unbuilt. */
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

  const teal = LIBRARY_PAINTED.map((point) => ({ ...point, colour: "#065160" }));
  const subjects: Subject[] = [
    { name: "orvanel", command: productPath, args: () => [], env: proxyEnv(refusing), painted: LIBRARY_PAINTED },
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
    {
      name: `orvanel, ${OWN_HYMN_COUNT.toLocaleString("en")} own hymns`,
      command: productPath,
      args: () => [],
      env: proxyEnv(refusing),
      painted: [...LIBRARY_PAINTED, ...ownBadge(OWN_HYMN_COUNT)],
      prepare: (session) => void writeOwnHymns(session.dataHome, OWN_HYMN_COUNT),
    },
    ...comparedBuilds().map(({ name, path }) => ({
      name: `orvanel, ${name}`, command: path, args: () => [], env: proxyEnv(refusing), painted: LIBRARY_PAINTED,
    })),
  ];

  console.log(`Launch until the library window is painted, and PSS ${MEMORY_AT_MS / 1000} s after the paint: medians of ${runs} runs after 1 warm-up.`);
  let results: Result[];
  try {
    results = await measureAll(subjects, runs, probe);
  } finally {
    await site.close();
  }
  const [own, empty, chromium, ownHymns, ...compared] = results;
  return own && empty && chromium && ownHymns ? { own, empty, chromium, ownHymns, compared } : undefined;
}

export async function runLaunchBench(runs: number): Promise<void> {
  const figures = await measureLaunch(runs);
  if (!figures) return;
  const results = [figures.own, figures.empty, figures.chromium, figures.ownHymns, ...figures.compared];

  const width = Math.max(...results.map((r) => r.name.length));
  console.log();
  console.log(`${"".padEnd(width)}  painted (ms)  PSS (MiB)`);
  for (const r of results) {
    console.log(`${r.name.padEnd(width)}  ${format(r.paint).padStart(12)}  ${format(r.pss, 1).padStart(9)}`);
  }
  const { own, empty, chromium, ownHymns, compared } = figures;
  const within = (a: number, b: number, goal: number) => (Number.isFinite(a / b) ? (a / b <= goal ? "yes" : "no") : "unknown");
  console.log();
  console.log(`orvanel / empty page:          painted ${ratio(own.paint, empty.paint)}, PSS ${ratio(own.pss, empty.pss)}`);
  console.log(`orvanel / chromium:            painted ${ratio(own.paint, chromium.paint)}, PSS ${ratio(own.pss, chromium.pss)}`);
  console.log(`${ownHymns.name} / none: painted ${ratio(ownHymns.paint, own.paint)}, PSS ${ratio(ownHymns.pss, own.pss)}`);
  console.log(`${ownHymns.name} / empty page: painted ${ratio(ownHymns.paint, empty.paint)}, PSS ${ratio(ownHymns.pss, empty.pss)}`);
  for (const other of compared) {
    console.log(`orvanel / ${other.name}: painted ${ratio(own.paint, other.paint)}, PSS ${ratio(own.pss, other.pss)}`);
  }
  console.log(
    `goals: painted within ${PAINT_GOAL}x of the empty page: ${within(own.paint, empty.paint, PAINT_GOAL)};` +
      ` PSS within ${PSS_GOAL}x: ${within(own.pss, empty.pss, PSS_GOAL)};` +
      ` with ${OWN_HYMN_COUNT.toLocaleString("en")} own hymns painted within ${PAINT_GOAL}x of none: ${within(ownHymns.paint, own.paint, PAINT_GOAL)},` +
      ` PSS within ${OWN_PSS_GOAL}x of none: ${within(ownHymns.pss, own.pss, OWN_PSS_GOAL)};` +
      ` with them painted within ${PAINT_GOAL}x of the empty page: ${within(ownHymns.paint, empty.paint, PAINT_GOAL)},` +
      ` PSS within ${PSS_GOAL}x of it: ${within(ownHymns.pss, empty.pss, PSS_GOAL)}`,
  );
}
