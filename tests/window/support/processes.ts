/** Processes the tests start: their output, their exit, and ending them with their helpers. */
import { spawn, type ChildProcess, type StdioOptions } from "node:child_process";
import { processTable } from "./proc";

export interface ExitStatus {
  code: number | null;
  signal: NodeJS.Signals | null;
}

/** A process started by a test, in a process group of its own. */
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
    readonly child: ChildProcess,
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

  /** The non-blank lines the process wrote to stderr so far. */
  get stderrLines(): string[] {
    return this.err.split("\n").filter((line) => line.trim() !== "");
  }

  /** A one-line account of the process for failure messages. */
  describe(): string {
    const state = this.status
      ? `exited with ${this.status.signal ?? `status ${String(this.status.code)}`}`
      : "still running";
    const stderr = this.err.trim() ? `, stderr: ${JSON.stringify(this.err.trim().slice(-2000))}` : "";
    return `${this.label} (pid ${this.pid}) ${state}${stderr}`;
  }

  async waitForExit(timeoutMs = 30_000): Promise<ExitStatus> {
    let timer: NodeJS.Timeout | undefined;
    const timeout = new Promise<undefined>((resolve) => (timer = setTimeout(resolve, timeoutMs, undefined)));
    const status = await Promise.race([this.exited, timeout]);
    clearTimeout(timer);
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

/** Starts `command` detached, in a process group of its own, with its output collected. */
export function startProcess(
  label: string,
  command: string,
  args: string[],
  env: NodeJS.ProcessEnv,
  stdio: StdioOptions = ["ignore", "pipe", "pipe"],
): AppProcess {
  return new AppProcess(label, spawn(command, args, { env, stdio, detached: true }));
}
