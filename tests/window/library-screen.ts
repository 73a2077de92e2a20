/**
 * Watching the library window from outside, as a user sees it: screen pixels that only the painted
 * library shows, and pictures of it compared pixel by pixel. Shared by the real-window tests and
 * the launch benchmark.
 */
import { execFile } from "node:child_process";
import { renameSync, rmSync } from "node:fs";
import { promisify } from "node:util";
import { type DesktopSession } from "./support/desktop-session";
import { waitFor } from "./support/wait";

export { proxyEnv, refusingProxyUrl } from "./support/network";

const run = promisify(execFile);

/** A point of the window's client area and the colour it has once the library is painted. */
export interface ScreenPoint {
  what: string;
  x: number;
  y: number;
  colour: string;
}

/**
 * Points of the library window at 1440 x 900 with hymn 1 selected: the navigation sidebar, the
 * selected first row of the hymn list, and the reading view's present button. Together they mean
 * the three columns are on screen, not just the sidebar's teal.
 */
export const LIBRARY_PAINTED: readonly ScreenPoint[] = [
  { what: "the navigation sidebar", x: 12, y: 450, colour: "#065160" },
  // The first row spans y 90 to 150; its left padding, before the number chip, shows the highlight.
  { what: "the selected first row of the hymn list", x: 245, y: 120, colour: "#e7f1ef" },
  // The button spans x 1291 to 1398, y 822 to 868; its right padding is plain teal.
  { what: "the reading view's present button", x: 1393, y: 845, colour: "#065160" },
];

/**
 * How many pixels of two images of one size differ (ImageMagick's absolute error count), over the
 * whole images or summed over `regions` (ImageMagick geometries such as "485x900+0+0").
 */
export async function differingPixels(a: string, b: string, regions: readonly string[] = []): Promise<number> {
  let total = 0;
  for (const region of regions.length > 0 ? regions : [undefined]) {
    const [left, right] = region === undefined ? [a, b] : [`${a}[${region}]`, `${b}[${region}]`];
    // compare exits 1 when the images differ; the count is on stderr either way.
    const { stderr } = await run("compare", ["-metric", "AE", left, right, "null:"]).catch((error: { stderr?: string }) => ({
      stderr: error.stderr ?? "",
    }));
    const count = Number.parseFloat(stderr);
    if (!Number.isFinite(count)) throw new Error(`compare printed no pixel count: ${stderr}`);
    total += count;
  }
  return total;
}

/**
 * The library window at 1440 x 900 without the hymn list's overlay scroll bar (x 485 to 498),
 * which fades out over the first seconds after the list appears: two pictures taken at different
 * moments differ there and nowhere else.
 */
export const LIBRARY_WITHOUT_SCROLL_BAR = ["485x900+0+0", "941x900+499+0"];

/**
 * Saves a picture of `window`'s client area to `path` once two pictures taken in a row are the
 * same, so that no transition or late image is caught half-way. Returns `path`.
 */
export async function settledPicture(session: DesktopSession, window: string, path: string): Promise<string> {
  const { x, y, width, height } = await session.x11.geometry(window);
  const [one, other] = [`${path}.1.png`, `${path}.2.png`];
  let latest: string | undefined;
  await waitFor(`the picture of window ${window} to settle`, async () => {
    const take = latest === one ? other : one;
    await session.x11.run("import", ["-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "+repage", take]);
    const previous = latest;
    latest = take;
    return previous !== undefined && (await differingPixels(previous, take)) === 0 ? true : undefined;
  }, { timeoutMs: 30_000, intervalMs: 200 });
  renameSync(latest ?? one, path);
  rmSync(latest === one ? other : one, { force: true });
  return path;
}
