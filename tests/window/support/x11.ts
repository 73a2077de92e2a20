/**
 * The session's X display, seen as a user's desktop sees it: windows found with xdotool, their
 * geometry with xwininfo, their properties with xprop, input sent with xdotool (XTEST, so the
 * window gets the same events as from a keyboard and mouse), and the few things no installed
 * tool does without a window manager done by tests/window/xhelper.c.
 */
import { execFile, spawn } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";
import { repoRoot, WINDOW_TITLE } from "./app";
import { compiledHelper } from "./c-helper";
import { AppProcess } from "./processes";
import { waitFor } from "./wait";

const run = promisify(execFile);

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

const xhelper = () => compiledHelper(join(repoRoot, "tests/window/xhelper.c"), { flags: ["-lX11"] });

/** A long-running xhelper command that prints "ready" once it works and ends with its input. */
async function startHelper(mode: string, env: NodeJS.ProcessEnv): Promise<AppProcess> {
  const child = spawn(await xhelper(), [mode], { env, stdio: ["pipe", "pipe", "pipe"] });
  const helper = new AppProcess(`xhelper ${mode}`, child);
  await waitFor(`xhelper ${mode} to be ready`, () => {
    if (!helper.running) throw new Error(helper.describe());
    return helper.stdout.startsWith("ready\n") ? true : undefined;
  }, { timeoutMs: 10_000, intervalMs: 10 });
  return helper;
}

export class X11Display {
  constructor(
    readonly name: string,
    private readonly env: NodeJS.ProcessEnv,
  ) {}

  /** Runs an X client on this display and returns its output. */
  async run(command: string, args: string[]): Promise<string> {
    const { stdout } = await run(command, args, { env: this.env, maxBuffer: 64 * 1024 * 1024 });
    return stdout;
  }

  /** Visible windows titled exactly "Orvanel", optionally only those of one process. */
  async windows(pid?: number): Promise<string[]> {
    const filter = pid === undefined ? [] : ["--pid", String(pid)];
    try {
      const out = await this.run("xdotool", ["search", "--all", "--onlyvisible", ...filter, "--name", `^${WINDOW_TITLE}$`]);
      return out.split("\n").filter(Boolean);
    } catch {
      return []; // xdotool exits 1 when nothing matches.
    }
  }

  /**
   * Waits until at least `count` Orvanel windows are visible (of `app`'s process when given) and
   * returns them. Fails at once if `app` exits meanwhile.
   */
  async waitForWindows(count: number, app?: AppProcess, timeoutMs = 30_000): Promise<string[]> {
    let seen: string[] = [];
    const whose = app ? ` of ${app.label} (pid ${app.pid})` : "";
    return waitFor(`${count} visible window(s) titled "${WINDOW_TITLE}"${whose}`, async () => {
      if (app && !app.running) {
        throw new Error(`no window appeared before the process ended: ${app.describe()}; display ${this.name}`);
      }
      seen = await this.windows(app?.pid);
      return seen.length >= count ? seen : undefined;
    }, { timeoutMs, lastSeen: () => `${seen.length} window(s)${app ? `; ${app.describe()}` : ""}` });
  }

  async geometry(window: string): Promise<Geometry> {
    const info = await this.run("xwininfo", ["-id", window]);
    const field = (name: string): number => {
      const match = new RegExp(`${name}:\\s*(-?\\d+)`).exec(info);
      if (!match?.[1]) throw new Error(`xwininfo printed no "${name}" for window ${window}:\n${info}`);
      return Number(match[1]);
    };
    return {
      x: field("Absolute upper-left X"),
      y: field("Absolute upper-left Y"),
      width: field("Width"),
      height: field("Height"),
    };
  }

  /** Waits until `window` has the given size and returns its geometry. */
  async waitForSize(window: string, width: number, height: number, what: string): Promise<Geometry> {
    let last: Geometry | undefined;
    return waitFor(`${what}: window ${window} at ${width}x${height}`, async () => {
      last = await this.geometry(window);
      return last.width === width && last.height === height ? last : undefined;
    }, { timeoutMs: 15_000, lastSeen: () => (last ? `${last.width}x${last.height} at ${last.x},${last.y}` : "nothing") });
  }

  /** One property of a window as xprop prints it. */
  async property(window: string, name: string): Promise<string> {
    return (await this.run("xprop", ["-id", window, name])).trim();
  }

  /**
   * The numbers of a CARDINAL array property. xprop would draw _NET_WM_ICON as a picture; the
   * explicit format makes it print the raw values.
   */
  async cardinals(window: string, name: string): Promise<number[]> {
    const out = await this.run("xprop", ["-id", window, "-notype", "-f", name, "32c", " = $0+\n", name]);
    const values = out.slice(out.indexOf("=") + 1).trim();
    if (!/^\d/.test(values)) throw new Error(`window ${window} has no ${name}: ${out.trim()}`);
    return values.split(",").map((value) => Number(value.trim()));
  }

  /** Gives `window` the keyboard focus and waits until the server reports it focused. */
  async focus(window: string): Promise<void> {
    await this.run("xdotool", ["windowfocus", "--sync", window]);
  }

  /** Presses and releases each key combination in turn ("ctrl+plus", "F11"), as a keyboard would. */
  async keys(...combinations: string[]): Promise<void> {
    await this.run("xdotool", ["key", "--clearmodifiers", ...combinations]);
  }

  /** Turns the mouse wheel over the middle of `window` with `modifier` held ("up" or "down" a notch). */
  async wheel(window: string, modifier: string, ...notches: ("up" | "down")[]): Promise<void> {
    const { width, height } = await this.geometry(window);
    const buttons = notches.map((notch) => (notch === "up" ? "4" : "5"));
    await this.run("xdotool", [
      "mousemove", "--window", window, String(Math.floor(width / 2)), String(Math.floor(height / 2)),
      "keydown", modifier, ...buttons.flatMap((button) => ["click", button]), "keyup", modifier,
    ]);
  }

  /** Asks a window to close, as a window manager's close button does. */
  async closeWindow(window: string): Promise<void> {
    await this.run(await xhelper(), ["close", window]);
  }

  /**
   * Starts recording which top-level windows get mapped on the display. `stop` returns the
   * windows mapped up to the moment it was called.
   */
  async watchMaps(): Promise<{ stop(): Promise<string[]> }> {
    const watcher = await startHelper("watch-maps", this.env);
    return {
      stop: async () => {
        watcher.child.stdin?.end();
        await watcher.waitForExit(10_000);
        return [...watcher.stdout.matchAll(/^map (0x[0-9a-f]+)$/gm)].map((match) => match[1] ?? "");
      },
    };
  }

  /**
   * Starts xhelper's window manager: it holds resize requests to a window's size hints and
   * performs _NET_WM_STATE full-screen requests, which nothing does on a bare X server.
   */
  startWindowManager(): Promise<AppProcess> {
    return startHelper("wm", this.env);
  }

  /** Starts Debian's openbox and waits until it manages the screen. */
  async startOpenbox(): Promise<AppProcess> {
    const openbox = new AppProcess("openbox", spawn("openbox", ["--sm-disable"], { env: this.env, stdio: ["ignore", "pipe", "pipe"], detached: true }));
    try {
      await waitFor("openbox to manage the screen", async () => {
        if (!openbox.running) throw new Error(openbox.describe());
        const check = await this.run("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"]).catch(() => "");
        return /window id # 0x/.test(check) ? true : undefined;
      }, { timeoutMs: 15_000, intervalMs: 50 });
      return openbox;
    } catch (error) {
      openbox.kill();
      throw error;
    }
  }

  /** The visible windows of the app whose WM_WINDOW_ROLE is `role` ("main", "audience"). */
  async windowsWithRole(role: string, pid?: number): Promise<string[]> {
    const found: string[] = [];
    for (const window of await this.windows(pid)) {
      if ((await this.property(window, "WM_WINDOW_ROLE").catch(() => "")).endsWith(`"${role}"`)) found.push(window);
    }
    return found;
  }

  /** The window that has the keyboard focus, as xdotool names windows (decimal id). */
  async focused(): Promise<string> {
    return (await this.run("xdotool", ["getwindowfocus"])).trim();
  }
}
