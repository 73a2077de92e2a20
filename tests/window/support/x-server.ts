/**
 * The one way a test starts an X server of its own: Xvfb with one screen (every session's, unless
 * a test asks for another), or Xorg with the dummy driver for two monitors (xorg.ts). Both are
 * started here alike: a free display picked by the server itself, no reset when the last client
 * leaves, no TCP, and the server killed when it does not come up.
 */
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

/**
 * Starts the X server `program` with `args` of its own (its screen, its configuration) and returns
 * once it accepts connections; `timeoutMs` is how long it may take.
 */
export async function startXServer(program: "Xvfb" | "Xorg", args: string[], env: NodeJS.ProcessEnv, timeoutMs: number): Promise<DisplayServer> {
  // -displayfd lets the server pick a free display number and write it to fd 3 once it accepts
  // connections, so there is no race with other servers and no socket to wait for. -noreset: by
  // default the server resets whenever its last client disconnects, and refuses connections
  // meanwhile; a poll by xdotool that ends just as the app starts would make the app fail with
  // "cannot open display".
  const common = ["-displayfd", "3", "-noreset", "-nolisten", "tcp"];
  const child = spawn(program, [...common, ...args], { env, stdio: ["ignore", "ignore", "pipe", "pipe"], detached: true });
  const server = new AppProcess(program, child);
  let written = "";
  (child.stdio[3] as Readable).setEncoding("utf8").on("data", (chunk: string) => (written += chunk));
  try {
    const number = await waitFor(`${program} to report its display number`, () => {
      if (!server.running) throw new Error(`${program} failed to start: ${server.describe()}`);
      return /^(\d+)\n/.exec(written)?.[1];
    }, { timeoutMs, intervalMs: 20 });
    return { process: server, display: `:${number}` };
  } catch (error) {
    server.kill();
    throw error;
  }
}

/** Xvfb with one screen of {@link SCREEN}. */
export const startXvfb: StartDisplayServer = (env) =>
  startXServer("Xvfb", ["-screen", "0", `${SCREEN.width}x${SCREEN.height}x24`], env, 15_000);
