/**
 * Drag and drop from another program: tests/window/drag-source.c offers a URI from a small GTK
 * window, and the pointer (XTEST, through xdotool) carries it onto a window as a user's hand would.
 */
import { spawn } from "node:child_process";
import { join } from "node:path";
import { repoRoot } from "./app";
import { compiledHelper } from "./c-helper";
import type { DesktopSession } from "./desktop-session";
import { AppProcess } from "./processes";
import { waitFor } from "./wait";

const dragSource = () => compiledHelper(join(repoRoot, "tests/window/drag-source.c"), { packages: ["gtk+-3.0"] });

/** Where the source window sits: beside a 1440 x 900 window at 0,0, on the 1920 x 1080 screen. */
const SOURCE_AT = { x: 1680, y: 840 };

/** A point on the screen. */
export interface ScreenPoint {
  x: number;
  y: number;
}

/**
 * Drags `uri` from another program's window onto the screen point `x`,`y` and drops it there;
 * returns once the drop has been made. The source program ends before this returns.
 *
 * With `then`, the pointer holds still at `x`,`y` for `then.pause` seconds (so that a test can look
 * at the window while the file is over it), then carries the file on to `then.to` and lets it go
 * there: back over the source window, where nothing takes it, the drag ends without a drop.
 */
export async function dropUri(
  session: DesktopSession,
  uri: string,
  x: number,
  y: number,
  then?: { pause: number; to: ScreenPoint; whilePaused?: () => Promise<void> },
): Promise<void> {
  const child = spawn(await dragSource(), [uri], { env: session.env, stdio: ["pipe", "pipe", "pipe"] });
  const source = new AppProcess("drag-source", child);
  try {
    await waitFor("the drag source's window", () => {
      if (!source.running) throw new Error(source.describe());
      return source.stdout.startsWith("ready\n") ? true : undefined;
    }, { timeoutMs: 15_000, intervalMs: 10 });
    const [window = ""] = (await session.x11.run("xdotool", ["search", "--onlyvisible", "--name", "^drag-source$"])).split("\n");
    await session.x11.run("xdotool", ["windowmove", "--sync", window, String(SOURCE_AT.x), String(SOURCE_AT.y)]);
    await session.x11.run("xdotool", ["windowraise", window]);
    // Press inside the source, move past the drag threshold, then over the target in steps (the
    // target sees the pointer enter and move, as with a hand), and let go.
    const start = { x: SOURCE_AT.x + 100, y: SOURCE_AT.y + 100 };
    const steps = 12;
    const movesBetween = (from: ScreenPoint, to: ScreenPoint) =>
      Array.from({ length: steps }, (_, i) => {
        const t = (i + 1) / steps;
        return ["mousemove", "--sync", String(Math.round(from.x + (to.x - from.x) * t)), String(Math.round(from.y + (to.y - from.y) * t)), "sleep", "0.05"];
      }).flat();
    await session.x11.run("xdotool", [
      "mousemove", "--sync", String(start.x), String(start.y), "mousedown", "1",
      "mousemove", "--sync", String(start.x + 20), String(start.y + 20), "sleep", "0.1",
      ...movesBetween({ x: start.x + 20, y: start.y + 20 }, { x, y }), "sleep", "0.2",
      ...(then ? [] : ["mouseup", "1"]),
    ]);
    if (then) {
      await then.whilePaused?.();
      await session.x11.run("xdotool", ["sleep", String(then.pause), ...movesBetween({ x, y }, then.to), "sleep", "0.2", "mouseup", "1"]);
    }
  } finally {
    child.stdin?.end();
    await source.waitForExit(10_000).catch(() => source.kill("SIGKILL"));
  }
}
