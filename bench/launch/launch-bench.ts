/**
 * What starting Orvanel costs, beside two references:
 *
 *   - an empty WebKitGTK page (empty_page.c): the floor for any app built on this web view;
 *   - Debian's Chromium in --app mode, showing the same document served on loopback.
 *
 * Each runs once to warm up and then `runs` times, in a private desktop (Xvfb, session bus and
 * XDG folders of its own, kept across its runs as a user's would be). Measured per launch:
 *
 *   - first paint: from spawning the process to the moment the screen shows the page's teal at a
 *     point near the window's left edge (the sidebar in Orvanel, the whole page in the empty one);
 *   - memory: the summed proportional set size (PSS) of the process and all its descendants
 *     (the web engine's helper processes), 5 s after the spawn.
 *
 * Prints the medians, the ratios and whether Orvanel stays within 1.15x of the empty page. It only
 * reports: no figure makes it fail.
 */
import { execFileSync, spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import { dirname, extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";
import { BRAND_TEAL, productPath, repoRoot } from "../../tests/window/support/app";
import { DesktopSession } from "../../tests/window/support/desktop-session";
import { sameColour } from "../../tests/window/support/pixels";
import { processTree, waitUntilEnded } from "../../tests/window/support/proc";
import type { AppProcess } from "../../tests/window/support/processes";
import { waitFor } from "../../tests/window/support/wait";

const here = dirname(fileURLToPath(import.meta.url));
const dist = join(repoRoot, "dist");

const MEMORY_AT_MS = 5_000;
const PAINT_TIMEOUT_MS = 30_000;
/** Inside the left 20 px of the window, which is teal in every subject once the page shows. */
const PROBE = { x: 12, y: 450 };
const WITHIN = 1.15;

interface Subject {
  name: string;
  command: string;
  args(session: DesktopSession): string[];
}

interface Launch {
  paintMs: number;
  pssMiB: number;
}

/** A subject's medians; NaN where it could not be measured. */
interface Result {
  name: string;
  paint: number;
  pss: number;
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

/** Compiles a C file of this folder once per content, into the temp folder; returns the binary. */
function compile(name: string, flags: string[]): string {
  const source = join(here, `${name}.c`);
  const digest = createHash("sha256").update(readFileSync(source)).update(flags.join(" ")).digest("hex").slice(0, 12);
  const binary = join(tmpdir(), `orvanel-bench-${name}-${digest}`);
  if (!existsSync(binary)) execFileSync("cc", ["-O2", "-o", binary, source, ...flags], { stdio: "inherit" });
  return binary;
}

function pkgConfig(library: string): string[] {
  return execFileSync("pkg-config", ["--cflags", "--libs", library], { encoding: "utf8" }).trim().split(/\s+/);
}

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
  let kib = 0;
  for (const entry of processTree(pid)) {
    try {
      const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${entry.pid}/smaps_rollup`, "utf8"));
      if (match) kib += Number(match[1]);
    } catch {
      // Ended while we looked.
    }
  }
  return kib / 1024;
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

/** One launch of `subject`: time to the page's first paint and memory at 5 s. */
async function launchOnce(subject: Subject, session: DesktopSession, probe: string): Promise<Launch> {
  // The X server removes a killed client's window a moment after the process has gone.
  await waitFor("the previous window to leave the screen", async () => {
    return sameColour(await session.screen.pixel(PROBE.x, PROBE.y), BRAND_TEAL, 3) ? undefined : true;
  }, { timeoutMs: 10_000, intervalMs: 20 });

  // The probe watches the pixel from before the spawn, so the first paint cannot slip by.
  const teal = BRAND_TEAL.slice(1);
  const watcher = spawn(probe, [PROBE.x, PROBE.y, teal, 3, PAINT_TIMEOUT_MS].map(String), {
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
  const app = session.launch(subject.command, { args: subject.args(session) });
  await sleep(MEMORY_AT_MS - Number(process.hrtime.bigint() - started) / 1e6);
  const pssMiB = app.running ? treePss(app.pid) : NaN;

  await watcherDone;
  const paintedAt = /^(\d+)$/m.exec(watched.slice("ready\n".length))?.[1];
  // pixel_probe reports CLOCK_MONOTONIC, the clock behind process.hrtime.
  const paintMs = paintedAt ? Number(BigInt(paintedAt) - started) / 1e6 : NaN;
  await stop(app);
  return { paintMs, pssMiB };
}

function median(values: number[]): number {
  const sorted = values.filter(Number.isFinite).sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

const format = (value: number, digits = 0) => (Number.isFinite(value) ? value.toFixed(digits) : "n/a");

export async function runLaunchBench(runs: number): Promise<void> {
  for (const [path, what] of [[productPath, "the product"], [join(dist, "index.html"), "the front-end build"]] as const) {
    if (!existsSync(path)) {
      console.error(`bench:launch: ${path} not found (${what}): build first with \`make build\``);
      process.exitCode = 1;
      return;
    }
  }
  const probe = compile("pixel_probe", ["-lX11"]);
  const emptyPage = compile("empty_page", pkgConfig("webkit2gtk-4.1"));
  const site = await serveDist();

  const subjects: Subject[] = [
    { name: "orvanel", command: productPath, args: () => [] },
    { name: "empty WebKitGTK page", command: emptyPage, args: () => [] },
    {
      name: "chromium --app",
      command: "/usr/bin/chromium",
      args: (session) => [
        `--app=http://127.0.0.1:${site.port}/`,
        "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", "--password-store=basic",
        "--window-position=0,0", "--window-size=1440,900",
        `--user-data-dir=${join(session.root, "chromium-profile")}`,
      ],
    },
  ];

  console.log(`Launch to first paint, and PSS ${MEMORY_AT_MS / 1000} s after launch: medians of ${runs} runs after 1 warm-up.`);
  const results: Result[] = [];
  for (const subject of subjects) {
    if (!existsSync(subject.command)) {
      console.log(`${subject.name}: ${subject.command} not found, skipped`);
      results.push({ name: subject.name, paint: NaN, pss: NaN });
      continue;
    }
    const session = await DesktopSession.start();
    try {
      const launches: Launch[] = [];
      for (let i = 0; i <= runs; i++) {
        const launch = await launchOnce(subject, session, probe);
        if (i > 0) launches.push(launch);
      }
      console.log(
        `  ${subject.name}: first paint ms ${launches.map((l) => format(l.paintMs)).join(", ")};` +
          ` PSS MiB ${launches.map((l) => format(l.pssMiB, 1)).join(", ")}`,
      );
      results.push({
        name: subject.name,
        paint: median(launches.map((l) => l.paintMs)),
        pss: median(launches.map((l) => l.pssMiB)),
      });
    } finally {
      await session.dispose();
    }
  }
  await site.close();

  const width = Math.max(...results.map((r) => r.name.length));
  console.log();
  console.log(`${"".padEnd(width)}  first paint (ms)  PSS (MiB)`);
  for (const r of results) {
    console.log(`${r.name.padEnd(width)}  ${format(r.paint).padStart(16)}  ${format(r.pss, 1).padStart(9)}`);
  }
  // One result per subject, in their order.
  const [own, empty, chromium] = results as [Result, Result, Result];
  console.log();
  console.log(`orvanel / empty page: first paint ${format(own.paint / empty.paint, 2)}x, PSS ${format(own.pss / empty.pss, 2)}x`);
  console.log(`orvanel / chromium:   first paint ${format(own.paint / chromium.paint, 2)}x, PSS ${format(own.pss / chromium.pss, 2)}x`);
  const within = (ratio: number) => (Number.isFinite(ratio) ? (ratio <= WITHIN ? "yes" : "no") : "unknown");
  console.log(
    `orvanel within ${WITHIN}x of the empty page: first paint ${within(own.paint / empty.paint)},` +
      ` PSS ${within(own.pss / empty.pss)}`,
  );
}
