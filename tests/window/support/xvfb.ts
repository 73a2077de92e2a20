/** A private X server for one test. */
import { spawn } from "node:child_process";
import type { Readable } from "node:stream";
import { AppProcess } from "./processes";
import { waitFor } from "./wait";

export const SCREEN = { width: 1920, height: 1080 };

/** A running X server and the display name (":N") its clients connect to. */
export interface DisplayServer {
  process: AppProcess;
  display: string;
}

/** Starts an X server in `env` and returns once it accepts connections. */
export type StartDisplayServer = (env: NodeJS.ProcessEnv) => Promise<DisplayServer>;

/** Xvfb with one screen of {@link SCREEN}: the X server of every session unless a test asks for another. */
export async function startXvfb(env: NodeJS.ProcessEnv): Promise<DisplayServer> {
  // -displayfd lets the server pick a free display number and write it to fd 3 once it accepts
  // connections, so there is no race with other servers and no socket to wait for. -noreset: by
  // default the server resets whenever its last client disconnects, and refuses connections
  // meanwhile; a poll by xdotool that ends just as the app starts would make the app fail with
  // "cannot open display".
  const screen = `${SCREEN.width}x${SCREEN.height}x24`;
  const args = ["-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"];
  const child = spawn("Xvfb", args, { env, stdio: ["ignore", "ignore", "pipe", "pipe"], detached: true });
  const xvfb = new AppProcess("Xvfb", child);
  let written = "";
  (child.stdio[3] as Readable).setEncoding("utf8").on("data", (chunk: string) => (written += chunk));
  try {
    const number = await waitFor("Xvfb to report its display number", () => {
      if (!xvfb.running) throw new Error(`Xvfb failed to start: ${xvfb.describe()}`);
      return /^(\d+)\n/.exec(written)?.[1];
    }, { timeoutMs: 15_000, intervalMs: 20 });
    return { process: xvfb, display: `:${number}` };
  } catch (error) {
    xvfb.kill();
    throw error;
  }
}
