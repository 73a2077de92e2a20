/** What the screen shows: screenshots and the colour of single pixels. */
import { execFile } from "node:child_process";
import { copyFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { MARKER_COLOUR } from "./page-script";
import { waitFor } from "./wait";
import type { Geometry, X11Display } from "./x11";

/** Whether two "#rrggbb" colours differ by at most `tolerance` in every channel. */
export function sameColour(a: string, b: string, tolerance = 0): boolean {
  const channels = (colour: string) => [1, 3, 5].map((i) => parseInt(colour.slice(i, i + 2), 16));
  const [x, y] = [channels(a), channels(b)];
  return x.every((value, i) => Math.abs(value - (y[i] ?? Number.NaN)) <= tolerance);
}

export class Screen {
  private shots = 0;

  constructor(
    private readonly display: X11Display,
    private readonly folder: string,
  ) {}

  /** Screenshot of the whole screen into the session folder; returns its path. */
  async screenshot(): Promise<string> {
    const path = join(this.folder, `screen-${++this.shots}.png`);
    await this.display.run("import", ["-window", "root", path]);
    return path;
  }

  /** Copies a fresh screenshot out of the session folder, which the session removes. */
  async keepScreenshot(): Promise<string> {
    const kept = join(tmpdir(), `orvanel-window-failure-${Date.now()}.png`);
    copyFileSync(await this.screenshot(), kept);
    return kept;
  }

  /** The colour of one screen pixel, as "#rrggbb". */
  async pixel(x: number, y: number): Promise<string> {
    const out = await this.display.run("import", [
      "-window", "root", "-crop", `1x1+${x}+${y}`, "+repage", "-type", "TrueColor", "-depth", "8", "txt:-",
    ]);
    const match = /#([0-9A-Fa-f]{6})\b/.exec(out);
    if (!match?.[1]) throw new Error(`could not read the pixel at ${x},${y} from: ${out}`);
    return `#${match[1].toLowerCase()}`;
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

  /** Screenshot of one region of the screen into the session folder; returns its path. */
  async crop({ x, y, width, height }: Geometry): Promise<string> {
    const path = join(this.folder, `region-${++this.shots}.png`);
    await this.display.run("import", ["-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "+repage", path]);
    return path;
  }

  /**
   * How many pixels of two pictures of one size differ by more than `fuzz` (a percentage of the
   * colour range), as ImageMagick's compare counts them.
   */
  differingPixels(a: string, b: string, fuzz = 10): Promise<number> {
    return new Promise((resolve, reject) => {
      execFile("compare", ["-metric", "AE", "-fuzz", `${fuzz}%`, a, b, "null:"], (error, _stdout, stderr) => {
        // compare exits 1 when the pictures differ, and prints the count either way.
        const count = /^\s*([\d.e+]+)/.exec(stderr)?.[1];
        if (count === undefined) reject(error ?? new Error(`compare printed no count: ${stderr}`));
        else resolve(Number(count));
      });
    });
  }

  /**
   * Waits until `region` shows a still picture of more than one colour (two pictures in a row
   * alike), unlike `unlike` when given (more than `minDifference` pixels differ), and returns
   * that picture's path: what a page or the host draws there once it has finished drawing.
   */
  async waitForSettled(region: Geometry, what: string, { unlike, minDifference = 1000, timeoutMs = 30_000 }: { unlike?: string; minDifference?: number; timeoutMs?: number } = {}): Promise<string> {
    let previous: string | undefined;
    let seen = "nothing";
    return waitFor(what, async () => {
      const current = await this.crop(region);
      const colours = Number((await this.display.run("identify", ["-format", "%k", current])).trim());
      const still = previous !== undefined && (await this.differingPixels(previous, current, 0)) === 0;
      const apart = unlike === undefined || (await this.differingPixels(unlike, current)) > minDifference;
      seen = `${colours} colour(s), ${still ? "still" : "changing"}, ${apart ? "" : "not "}unlike the other picture: ${current}`;
      previous = current;
      return colours > 1 && still && apart ? current : undefined;
    }, { timeoutMs, intervalMs: 250, lastSeen: () => seen });
  }

  /** Raises `window` and waits until the test page in it has painted its marker (see `pageScript`). */
  async waitForMarker(window: string, colour = MARKER_COLOUR, timeoutMs = 30_000): Promise<void> {
    await this.display.run("xdotool", ["windowraise", window]);
    const { x, y } = await this.display.geometry(window);
    await this.waitForPixel(x + 8, y + 8, colour, `the test page's marker in window ${window}`, timeoutMs);
  }
}
