/**
 * A private X server with two monitors, for one test: Xorg with the dummy video driver, which
 * (unlike Xvfb) has RandR outputs that can be switched on and off while the app runs, as a
 * projector is plugged and unplugged. The laptop's panel is DUMMY0, 1440 × 900 at 0,0 (primary);
 * the projector is DUMMY1, 1920 × 1080 at 1440,0. Xorg with this driver needs no display hardware,
 * but it runs only as root.
 */
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { type StartDisplayServer, startXServer } from "./x-server";
import type { Geometry, X11Display } from "./x11";

export interface DummyMonitor extends Geometry {
  name: string;
}

export const LAPTOP: DummyMonitor = { name: "DUMMY0", x: 0, y: 0, width: 1440, height: 900 };
export const PROJECTOR: DummyMonitor = { name: "DUMMY1", x: 1440, y: 0, width: 1920, height: 1080 };

// The virtual screen is wide enough for both side by side; the server shrinks the root to the
// monitors that are on.
const CONFIG = `Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual ${LAPTOP.width + PROJECTOR.width} ${Math.max(LAPTOP.height, PROJECTOR.height)}
  EndSubSection
EndSection
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
`;

// The standard timings of the two modes (CVT), which the dummy driver does not list by itself.
const MODES: Record<string, string[]> = {
  "1440x900": ["106.50", "1440", "1528", "1672", "1904", "900", "903", "909", "934", "-hsync", "+vsync"],
  "1920x1080": ["148.50", "1920", "2008", "2052", "2200", "1080", "1084", "1089", "1125", "+hsync", "+vsync"],
  "1024x768": ["63.50", "1024", "1072", "1176", "1328", "768", "771", "775", "798", "-hsync", "+vsync"],
};

const mode = (monitor: DummyMonitor) => `${monitor.width}x${monitor.height}`;

/**
 * Starts Xorg with the dummy driver (a session's `displayServer`), its configuration and log in
 * the session's runtime folder. Only DUMMY0 is on until `DummyMonitors.setUp`.
 */
export const startDummyXorg: StartDisplayServer = async (env) => {
  if (process.getuid?.() !== 0) throw new Error("Xorg with the dummy driver runs only as root");
  const folder = env.XDG_RUNTIME_DIR ?? mkdtempSync(join(tmpdir(), "orvanel-xorg-"));
  const config = join(folder, "xorg-dummy.conf");
  writeFileSync(config, CONFIG);
  // The server must not touch a virtual terminal of the machine it runs on.
  const args = ["-config", config, "-logfile", join(folder, "xorg.log"), "-novtswitch", "-sharevts"];
  return startXServer("Xorg", args, env, 20_000);
};

/** The two monitors of a dummy Xorg display, set up, plugged and unplugged with xrandr. */
export class DummyMonitors {
  /** The modes beyond the two of the set-up that have been given to the projector's output. */
  private readonly added = new Set<string>();

  private constructor(private readonly x11: X11Display) {}

  /** Gives the display's outputs their modes and turns both monitors on. */
  static async setUp(x11: X11Display): Promise<DummyMonitors> {
    const monitors = new DummyMonitors(x11);
    await monitors.configure();
    return monitors;
  }

  private async configure(): Promise<void> {
    for (const monitor of [LAPTOP, PROJECTOR]) {
      await this.x11.run("xrandr", ["--newmode", mode(monitor), ...(MODES[mode(monitor)] ?? [])]);
      await this.x11.run("xrandr", ["--addmode", monitor.name, mode(monitor)]);
    }
    await this.x11.run("xrandr", ["--output", LAPTOP.name, "--mode", mode(LAPTOP), "--pos", "0x0", "--primary"]);
    await this.plug();
  }

  /** The monitors that are on, as xrandr reports them. */
  async active(): Promise<DummyMonitor[]> {
    const out = await this.x11.run("xrandr", ["--listactivemonitors"]);
    return [...out.matchAll(/^\s*\d+: \S+ (\d+)\/\d+x(\d+)\/\d+\+(\d+)\+(\d+)\s+(\S+)$/gm)].map((m) => ({
      name: m[5] ?? "",
      width: Number(m[1]),
      height: Number(m[2]),
      x: Number(m[3]),
      y: Number(m[4]),
    }));
  }

  /** Plugs the projector in, to the right of the laptop's panel. */
  async plug(): Promise<void> {
    await this.x11.run("xrandr", ["--output", PROJECTOR.name, "--mode", mode(PROJECTOR), "--pos", `${PROJECTOR.x}x${PROJECTOR.y}`]);
    await this.probe();
  }

  /**
   * Gives the projector another of the standard modes ("1024x768"), as a projector of another
   * resolution plugged into the same output; `plug` gives it its own mode back.
   */
  async projectorMode(width: number, height: number): Promise<void> {
    const name = `${width}x${height}`;
    const timings = MODES[name];
    if (!timings) throw new Error(`no timings for ${name}`);
    if (!this.added.has(name)) {
      // The server may know the mode by that name already (the dummy driver lists some of the
      // standard modes): it then refuses a new one, and the one it has is the same.
      await this.x11.run("xrandr", ["--newmode", name, ...timings]).catch(() => undefined);
      await this.x11.run("xrandr", ["--addmode", PROJECTOR.name, name]);
      this.added.add(name);
    }
    await this.x11.run("xrandr", ["--output", PROJECTOR.name, "--mode", name, "--pos", `${PROJECTOR.x}x${PROJECTOR.y}`]);
    await this.probe();
  }

  /** Unplugs the projector. */
  async unplug(): Promise<void> {
    await this.x11.run("xrandr", ["--output", PROJECTOR.name, "--off"]);
    await this.probe();
  }

  // The dummy driver reports an output as connected only while it has a mode, and the server
  // learns that only when a client next asks it to probe the outputs (xrandr does, before it
  // changes anything). Until then clients that read the current state, as GDK does, see the
  // projector as disconnected and leave it out of their monitors.
  private async probe(): Promise<void> {
    await this.x11.run("xrandr", ["--query"]);
  }
}
