/**
 * Runs the real Orvanel executables in a private desktop: an Xvfb display, a D-Bus session bus
 * and temporary XDG folders of their own, so that tests neither see nor disturb the user's
 * desktop, data or each other. Everything is inspected from outside, with the X tools a user's
 * desktop would use (xdotool, xwininfo, xprop, import) and sqlite3 for the web view's storage.
 *
 * Waits poll a condition until a deadline; on timeout they say what was not found and what was
 * seen instead.
 */
import { afterEach, beforeEach } from "vitest";
import { spawn, execFile, type ChildProcess } from "node:child_process";
import { createHash } from "node:crypto";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import type { Readable } from "node:stream";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const run = promisify(execFile);

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
export const productPath = join(repoRoot, "build/orvanel");
export const testHostPath = join(repoRoot, "build/orvanel-test-host");

export const APP_ID = "org.orvanel.Orvanel";
export const APP_ORIGIN = "orvanel://localhost";
export const PAGE_URL = `${APP_ORIGIN}/index.html`;
export const WINDOW_TITLE = "Orvanel";

/** The navigation sidebar's colour, which the page paints down the window's left edge. */
export const BRAND_TEAL = "#065160";
/** What a test page's `done()` paints into the window's top-left corner. */
export const MARKER_COLOUR = "#ff00ff";

/** Throws, naming the missing file and how to make it, unless `path` exists. */
export function requireExecutable(path: string): string {
  if (!existsSync(path)) {
    throw new Error(`${path} not found: build it first with \`make build\``);
  }
  return path;
}

export interface WaitOptions {
  timeoutMs?: number;
  intervalMs?: number;
  /** Describes what was last seen, for the timeout message. */
  lastSeen?: () => string | Promise<string>;
}

/**
 * Polls `probe` until it returns something other than `undefined`, and returns that. Throws when
 * `timeoutMs` has passed, saying what was awaited; a probe may also throw to give up at once.
 */
export async function waitFor<T>(
  what: string,
  probe: () => T | undefined | Promise<T | undefined>,
  { timeoutMs = 30_000, intervalMs = 100, lastSeen }: WaitOptions = {},
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() >= deadline) {
      const seen = lastSeen ? `; last seen: ${await lastSeen()}` : "";
      throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}${seen}`);
    }
    await new Promise((r) => setTimeout(r, intervalMs));
  }
}

export interface ExitStatus {
  code: number | null;
  signal: NodeJS.Signals | null;
}

/** A process started by the harness, in a process group of its own. */
export class AppProcess {
  readonly pid: number;
  readonly exited: Promise<ExitStatus>;
  /** Resolves once the process has exited and its output pipes are closed. */
  readonly closed: Promise<ExitStatus>;
  private status: ExitStatus | undefined;
  private out = "";
  private err = "";

  constructor(
    readonly label: string,
    child: ChildProcess,
  ) {
    // A spawn failure (a missing binary) arrives as an event; it must not become an uncaught error.
    child.once("error", (error) => (this.err += `spawn failed: ${error.message}\n`));
    if (child.pid === undefined) throw new Error(`${label} could not be started`);
    this.pid = child.pid;
    child.stdout?.setEncoding("utf8").on("data", (chunk: string) => (this.out += chunk));
    child.stderr?.setEncoding("utf8").on("data", (chunk: string) => (this.err += chunk));
    this.exited = new Promise((resolve) => {
      child.once("exit", (code, signal) => {
        this.status = { code, signal };
        resolve(this.status);
      });
    });
    this.closed = new Promise((resolve) => child.once("close", (code, signal) => resolve({ code, signal })));
  }

  get running(): boolean {
    return this.status === undefined;
  }

  get stdout(): string {
    return this.out;
  }

  get stderr(): string {
    return this.err;
  }

  /** A one-line account of the process for failure messages. */
  describe(): string {
    const state = this.status
      ? `exited with ${this.status.signal ?? `status ${this.status.code}`}`
      : "still running";
    const stderr = this.err.trim() ? `, stderr: ${JSON.stringify(this.err.trim().slice(-2000))}` : "";
    return `${this.label} (pid ${this.pid}) ${state}${stderr}`;
  }

  async waitForExit(timeoutMs = 30_000): Promise<ExitStatus> {
    const timer = new Promise<undefined>((r) => setTimeout(r, timeoutMs, undefined));
    const status = await Promise.race([this.exited, timer]);
    if (!status) throw new Error(`${this.label} (pid ${this.pid}) still running after ${timeoutMs / 1000} s`);
    return status;
  }

  /** Ends the process's whole group (the host and the web view's helpers) at once. */
  kill(signal: NodeJS.Signals = "SIGKILL"): void {
    // Once the group is empty its number may be reused by an unrelated process.
    if (!this.running && !processTable().some((entry) => entry.group === this.pid && entry.state !== "Z")) return;
    try {
      process.kill(-this.pid, signal);
    } catch {
      // Already gone.
    }
  }
}

export interface ProcessEntry {
  pid: number;
  ppid: number;
  group: number;
  state: string;
  /** Start time in clock ticks after boot: with the pid, names one process even if pids are reused. */
  started: string;
  name: string;
}

function processTable(): ProcessEntry[] {
  const entries: ProcessEntry[] = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    let stat: string;
    try {
      stat = readFileSync(`/proc/${name}/stat`, "utf8");
    } catch {
      continue; // Ended while we looked.
    }
    // The command name is in parentheses and may itself contain spaces and parentheses.
    const close = stat.lastIndexOf(")");
    const fields = stat.slice(close + 2).split(" ");
    entries.push({
      pid: Number(name),
      ppid: Number(fields[1]),
      group: Number(fields[2]),
      state: fields[0] ?? "",
      started: fields[19] ?? "",
      name: stat.slice(stat.indexOf("(") + 1, close),
    });
  }
  return entries;
}

/** A process and all its descendants that are alive now (zombies excluded). */
export function processTree(root: number): ProcessEntry[] {
  const table = processTable().filter((entry) => entry.state !== "Z");
  const tree = table.filter((entry) => entry.pid === root);
  for (let i = 0; i < tree.length; i++) {
    tree.push(...table.filter((entry) => entry.ppid === tree[i]!.pid));
  }
  return tree;
}

function stillAlive(processes: ProcessEntry[]): ProcessEntry[] {
  const alive = new Set(processTable().filter((e) => e.state !== "Z").map((e) => `${e.pid}/${e.started}`));
  return processes.filter((entry) => alive.has(`${entry.pid}/${entry.started}`));
}

/** Waits until every process of `processes` (a `processTree` taken earlier) has ended. */
export async function waitUntilEnded(processes: ProcessEntry[], what: string, timeoutMs = 30_000): Promise<void> {
  let left = processes;
  await waitFor(`every process of ${what} to end`, () => {
    left = stillAlive(left);
    return left.length === 0 ? true : undefined;
  }, { timeoutMs, lastSeen: () => left.map((e) => `${e.name} (pid ${e.pid})`).join(", ") });
}

function start(label: string, command: string, args: string[], env: NodeJS.ProcessEnv): AppProcess {
  const child = spawn(command, args, { env, stdio: ["ignore", "pipe", "pipe"], detached: true });
  return new AppProcess(label, child);
}

async function startXvfb(env: NodeJS.ProcessEnv): Promise<{ process: AppProcess; display: string }> {
  // -displayfd lets the server pick a free display number and write it to fd 3 once it accepts
  // connections, so there is no race with other servers and no socket to wait for. -noreset: by
  // default the server resets whenever its last client disconnects, and refuses connections
  // meanwhile; a poll by xdotool that ends just as the app starts would make the app fail with
  // "cannot open display".
  const args = ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"];
  const child = spawn("Xvfb", args, {
    env,
    stdio: ["ignore", "ignore", "pipe", "pipe"],
    detached: true,
  });
  const xvfb = new AppProcess("Xvfb", child);
  let written = "";
  (child.stdio[3] as Readable).setEncoding("utf8").on("data", (chunk: string) => (written += chunk));
  const number = await waitFor("Xvfb to report its display number", () => {
    if (!xvfb.running) throw new Error(`Xvfb failed to start: ${xvfb.describe()}`);
    const match = /^(\d+)\n/.exec(written);
    return match ? match[1] : undefined;
  }, { timeoutMs: 15_000, intervalMs: 20 }).catch((error: Error) => {
    xvfb.kill();
    throw error;
  });
  return { process: xvfb, display: `:${number}` };
}

async function startSessionBus(env: NodeJS.ProcessEnv): Promise<{ process: AppProcess; address: string }> {
  const bus = start("dbus-daemon", "dbus-daemon", ["--session", "--print-address=1", "--nofork"], env);
  const address = await waitFor("dbus-daemon to print its address", () => {
    if (!bus.running) throw new Error(`the session bus failed to start: ${bus.describe()}`);
    const lines = bus.stdout.split("\n");
    return lines.length > 1 && lines[0] ? lines[0] : undefined;
  }, { timeoutMs: 15_000, intervalMs: 20 }).catch((error: Error) => {
    bus.kill();
    throw error;
  });
  return { process: bus, address };
}

let helperPath: string | undefined;

/** Compiles tests/window/xhelper.c once per source version, into a cache under the temp folder. */
async function xhelper(): Promise<string> {
  if (helperPath) return helperPath;
  const source = join(repoRoot, "tests/window/xhelper.c");
  const digest = createHash("sha256").update(readFileSync(source)).digest("hex").slice(0, 16);
  const binary = join(tmpdir(), `orvanel-xhelper-${digest}`);
  if (!existsSync(binary)) {
    const partial = `${binary}.${process.pid}`;
    await run("cc", ["-O2", "-o", partial, source, "-lX11"]);
    await run("mv", ["-f", partial, binary]);
  }
  helperPath = binary;
  return binary;
}

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface LaunchOptions {
  args?: string[];
  env?: Record<string, string>;
}

export interface SessionOptions {
  /**
   * Whether the session has a D-Bus session bus (the default). Without one, the application's
   * bus address points nowhere, as on a desktop whose bus is gone.
   */
  bus?: boolean;
}

/** A private desktop: display, optional session bus, and temporary home and XDG folders. */
export class DesktopSession {
  /** The environment every process of the session gets. */
  readonly env: NodeJS.ProcessEnv;
  readonly dataHome: string;
  private readonly processes: AppProcess[] = [];
  private shots = 0;

  private constructor(
    readonly root: string,
    readonly display: string,
    env: NodeJS.ProcessEnv,
    private readonly services: AppProcess[],
  ) {
    this.env = env;
    this.dataHome = env.XDG_DATA_HOME!;
  }

  static async start({ bus = true }: SessionOptions = {}): Promise<DesktopSession> {
    const root = mkdtempSync(join(tmpdir(), "orvanel-window-"));
    const folders = {
      HOME: join(root, "home"),
      XDG_DATA_HOME: join(root, "data"),
      XDG_CACHE_HOME: join(root, "cache"),
      XDG_CONFIG_HOME: join(root, "config"),
      XDG_RUNTIME_DIR: join(root, "runtime"),
    };
    for (const folder of Object.values(folders)) mkdirSync(folder, { mode: 0o700 });

    // NO_AT_BRIDGE: GTK's accessibility bridge would start an accessibility bus of its own in
    // every session, which costs start-up time and is nothing these tests look at.
    const env: NodeJS.ProcessEnv = { ...process.env, ...folders, GDK_BACKEND: "x11", NO_AT_BRIDGE: "1" };
    for (const name of ["DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY"]) delete env[name];
    for (const name of Object.keys(env)) if (name.startsWith("ORVANEL_")) delete env[name];

    const services: AppProcess[] = [];
    try {
      const xvfb = await startXvfb(env);
      services.push(xvfb.process);
      env.DISPLAY = xvfb.display;
      if (bus) {
        const sessionBus = await startSessionBus(env);
        services.push(sessionBus.process);
        env.DBUS_SESSION_BUS_ADDRESS = sessionBus.address;
      } else {
        env.DBUS_SESSION_BUS_ADDRESS = "unix:path=/nonexistent";
      }
      return new DesktopSession(root, xvfb.display, env, services);
    } catch (error) {
      for (const service of services) service.kill("SIGTERM");
      rmSync(root, { recursive: true, force: true });
      throw error;
    }
  }

  /** Whether the session's X server still runs, for failure messages. */
  describeDisplay(): string {
    return `display ${this.display}: ${this.services[0]?.describe() ?? "not started"}`;
  }

  /** The web view's localStorage database of the app's origin. */
  get storageFile(): string {
    return join(this.dataHome, APP_ID, "localstorage/orvanel_localhost_0.localstorage");
  }

  /** Starts an executable in the session; it is killed at `dispose` if still running. */
  launch(binary: string, { args = [], env = {} }: LaunchOptions = {}): AppProcess {
    requireExecutable(binary);
    const app = start(binary.split("/").pop()!, binary, args, { ...this.env, ...env });
    this.processes.push(app);
    return app;
  }

  /** Writes a file into the session's temporary folder and returns its path. */
  writeFile(name: string, text: string): string {
    const path = join(this.root, name);
    writeFileSync(path, text);
    return path;
  }

  /** Runs an X client of the session's display and returns its output. */
  async x(command: string, args: string[]): Promise<string> {
    const { stdout } = await run(command, args, { env: this.env, maxBuffer: 64 * 1024 * 1024 });
    return stdout;
  }

  /** Visible windows titled exactly "Orvanel", optionally only those of one process. */
  async windows(pid?: number): Promise<string[]> {
    const filter = pid === undefined ? [] : ["--pid", String(pid)];
    try {
      const out = await this.x("xdotool", ["search", "--all", "--onlyvisible", ...filter, "--name", `^${WINDOW_TITLE}$`]);
      return out.split("\n").filter(Boolean);
    } catch {
      return []; // xdotool exits 1 when nothing matches.
    }
  }

  /**
   * Waits until at least `count` Orvanel windows are visible (of `app`'s process when given) and
   * returns them. Fails at once if `app` exits meanwhile.
   */
  async waitForWindows(count: number, app?: AppProcess, timeoutMs = 30_000): Promise<[string, ...string[]]> {
    let seen: string[] = [];
    return waitFor(`${count} visible window(s) titled "${WINDOW_TITLE}"${app ? ` of ${app.label} (pid ${app.pid})` : ""}`, async () => {
      if (app && !app.running) {
        throw new Error(`no window appeared before the process ended: ${app.describe()}; ${this.describeDisplay()}`);
      }
      seen = await this.windows(app?.pid);
      return seen.length >= Math.max(count, 1) ? (seen as [string, ...string[]]) : undefined;
    }, { timeoutMs, lastSeen: () => `${seen.length} window(s)${app ? `; ${app.describe()}` : ""}` });
  }

  async geometry(window: string): Promise<Geometry> {
    const info = await this.x("xwininfo", ["-id", window]);
    const field = (name: string): number => {
      const match = new RegExp(`${name}:\\s*(-?\\d+)`).exec(info);
      if (!match) throw new Error(`xwininfo printed no "${name}" for window ${window}:\n${info}`);
      return Number(match[1]);
    };
    return {
      x: field("Absolute upper-left X"),
      y: field("Absolute upper-left Y"),
      width: field("Width"),
      height: field("Height"),
    };
  }

  /** One property of a window as xprop prints it. */
  async property(window: string, name: string): Promise<string> {
    return (await this.x("xprop", ["-id", window, name])).trim();
  }

  /**
   * The numbers of a CARDINAL array property. xprop would draw _NET_WM_ICON as a picture; the
   * explicit format makes it print the raw values.
   */
  async cardinals(window: string, name: string): Promise<number[]> {
    const out = await this.x("xprop", ["-id", window, "-notype", "-f", name, "32c", " = $0+\n", name]);
    const values = out.slice(out.indexOf("=") + 1).trim();
    if (!/^\d/.test(values)) throw new Error(`window ${window} has no ${name}: ${out.trim()}`);
    return values.split(",").map((value) => Number(value.trim()));
  }

  /** Screenshot of the whole screen into the session folder; returns its path. */
  async screenshot(): Promise<string> {
    const path = join(this.root, `screen-${++this.shots}.png`);
    await this.x("import", ["-window", "root", path]);
    return path;
  }

  /** The colour of one screen pixel, as "#rrggbb". */
  async pixel(x: number, y: number): Promise<string> {
    const out = await this.x("import", [
      "-window", "root", "-crop", `1x1+${x}+${y}`, "+repage", "-type", "TrueColor", "-depth", "8", "txt:-",
    ]);
    const match = /#([0-9A-Fa-f]{6})\b/.exec(out);
    if (!match) throw new Error(`could not read the pixel at ${x},${y} from: ${out}`);
    return `#${match[1]!.toLowerCase()}`;
  }

  /**
   * Waits until the screen pixel at `x`,`y` is `colour` (each channel within `tolerance`). On
   * timeout the message names the colour last seen and keeps a screenshot for inspection.
   */
  async waitForPixel(x: number, y: number, colour: string, what: string, timeoutMs = 30_000, tolerance = 3): Promise<void> {
    let last = "(none)";
    await waitFor(`${what}: ${colour} at ${x},${y}`, async () => {
      last = await this.pixel(x, y);
      return sameColour(last, colour, tolerance) ? true : undefined;
    }, {
      timeoutMs,
      intervalMs: 150,
      lastSeen: async () => `${last}; screenshot kept at ${await this.keepScreenshot()}`,
    });
  }

  /** Copies a fresh screenshot out of the session folder, which `dispose` removes. */
  async keepScreenshot(): Promise<string> {
    const kept = join(tmpdir(), `orvanel-window-failure-${Date.now()}.png`);
    copyFileSync(await this.screenshot(), kept);
    return kept;
  }

  /** Raises `window` and waits until the test page in it has painted its marker (see `pageScript`). */
  async waitForMarker(window: string, timeoutMs = 30_000): Promise<void> {
    await this.x("xdotool", ["windowraise", window]);
    const { x, y } = await this.geometry(window);
    await this.waitForPixel(x + 8, y + 8, MARKER_COLOUR, `the test page's marker in window ${window}`, timeoutMs);
  }

  /**
   * Closes `windows` of `app` one by one and waits until the app and every helper process it had
   * (the web view's) have ended: only then has the web view's storage been written out.
   */
  async closeApp(app: AppProcess, windows: string[], timeoutMs = 30_000): Promise<ExitStatus> {
    const tree = processTree(app.pid);
    for (const window of windows) await this.closeWindow(window);
    const status = await app.waitForExit(timeoutMs);
    await waitUntilEnded(tree, `${app.label} after its windows closed`, timeoutMs);
    return status;
  }

  /** Asks a window to close, as a window manager's close button does. */
  async closeWindow(window: string): Promise<void> {
    await this.x(await xhelper(), ["close", window]);
  }

  /**
   * Starts recording which top-level windows get mapped on the display. `stop` returns the
   * windows mapped up to the moment it was called.
   */
  async watchMaps(): Promise<{ stop(): Promise<string[]> }> {
    const child = spawn(await xhelper(), ["watch-maps"], { env: this.env, stdio: ["pipe", "pipe", "pipe"] });
    const watcher = new AppProcess("xhelper watch-maps", child);
    await waitFor("the map watcher to listen", () => {
      if (!watcher.running) throw new Error(watcher.describe());
      return watcher.stdout.startsWith("ready\n") ? true : undefined;
    }, { timeoutMs: 10_000, intervalMs: 10 });
    return {
      stop: async () => {
        child.stdin.end();
        await watcher.waitForExit(10_000);
        return [...watcher.stdout.matchAll(/^map (0x[0-9a-f]+)$/gm)].map((match) => match[1]!);
      },
    };
  }

  /**
   * The app origin's localStorage, read from the web view's database. Only meaningful once every
   * process of the app has exited.
   */
  async readStorage(): Promise<Map<string, string>> {
    if (!existsSync(this.storageFile)) {
      throw new Error(`no localStorage database at ${this.storageFile}: the page stored nothing`);
    }
    const out = await this.x("sqlite3", [this.storageFile, "select hex(key), hex(value) from ItemTable"]);
    const entries = new Map<string, string>();
    for (const line of out.split("\n").filter(Boolean)) {
      const [key = "", value = ""] = line.split("|");
      entries.set(Buffer.from(key, "hex").toString("utf8"), Buffer.from(value, "hex").toString("utf16le"));
    }
    return entries;
  }

  /** Kills whatever the test left running and removes the session's folders. */
  async dispose(): Promise<void> {
    for (const app of this.processes) app.kill("SIGKILL");
    await Promise.all(this.processes.map((app) => app.waitForExit(10_000).catch(() => undefined)));
    for (const service of this.services.reverse()) {
      service.kill("SIGTERM");
      await service.waitForExit(10_000).catch(() => service.kill("SIGKILL"));
    }
    rmSync(this.root, { recursive: true, force: true });
  }
}

/** Whether two "#rrggbb" colours differ by at most `tolerance` in every channel. */
export function sameColour(a: string, b: string, tolerance = 0): boolean {
  const channels = (colour: string) => [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
  const [x, y] = [channels(a), channels(b)];
  return x.every((value, i) => Math.abs(value - y[i]!) <= tolerance);
}

/**
 * A user script for the test host: `body` runs once the app's page has loaded, on the app's
 * origin only, and may call `done()` to paint a marker that `waitForMarker` sees. Without the
 * origin check a page that had navigated away would run it too.
 */
export function pageScript(body: string): string {
  return `(() => {
  if (location.origin !== ${JSON.stringify(APP_ORIGIN)}) return;
  const done = () => {
    const marker = document.createElement("div");
    marker.style.cssText = "position:fixed;left:0;top:0;width:24px;height:24px;z-index:2147483647;background:${MARKER_COLOUR}";
    document.documentElement.appendChild(marker);
  };
  addEventListener("load", () => {
${body}
  });
})();
`;
}

/**
 * Gives every test of the enclosing `describe` a desktop session of its own, started before the
 * test and disposed of after it. Call the returned function inside a test to get the session.
 */
export function useDesktopSession(): () => DesktopSession {
  let session: DesktopSession | undefined;
  beforeEach(async () => {
    session = await DesktopSession.start();
  });
  afterEach(async () => {
    await session?.dispose();
    session = undefined;
  });
  return () => {
    if (!session) throw new Error("no desktop session: useDesktopSession() belongs in a describe block");
    return session;
  };
}
