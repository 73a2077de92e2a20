/**
 * The system's process table, read from /proc: which processes a host left behind (the web
 * view's helpers) and when they have all ended.
 */
import { readdirSync, readFileSync } from "node:fs";
import { waitFor } from "./wait";

export interface ProcessEntry {
  pid: number;
  ppid: number;
  group: number;
  state: string;
  /** Start time in clock ticks after boot: with the pid, names one process even if pids are reused. */
  started: string;
  name: string;
}

/** Every process now, zombies included. */
export function processTable(): ProcessEntry[] {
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
      state: fields[0] ?? "?",
      started: fields[19] ?? "?",
      name: stat.slice(stat.indexOf("(") + 1, close),
    });
  }
  return entries;
}

/** A process and all its descendants that are alive now (zombies excluded). */
export function processTree(root: number): ProcessEntry[] {
  const table = processTable().filter((entry) => entry.state !== "Z");
  const tree = table.filter((entry) => entry.pid === root);
  for (const member of tree) {
    tree.push(...table.filter((entry) => entry.ppid === member.pid));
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

/**
 * Sends `signal` to every process of the tree under `root` (root included). A process that ends
 * between the listing and its signal is simply gone already: a helper of the web view may exit
 * by itself at any moment.
 */
export function signalTree(root: number, signal: NodeJS.Signals): void {
  for (const { pid } of processTree(root)) {
    try {
      process.kill(pid, signal);
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code !== "ESRCH") throw error;
    }
  }
}

/** The memory of one process, in MiB, as its smaps_rollup gives it. */
export interface ProcessMemory extends ProcessEntry {
  /** Proportional set size: shared pages divided among the processes that map them. */
  pss: number;
  /** Pages of this process alone (private clean and dirty), which nothing else running moves. */
  private: number;
}

/** The memory of `root` and each of its descendants; a process that ends meanwhile is left out. */
export function treeMemory(root: number): ProcessMemory[] {
  const members: ProcessMemory[] = [];
  for (const entry of processTree(root)) {
    let rollup: string;
    try {
      rollup = readFileSync(`/proc/${entry.pid}/smaps_rollup`, "utf8");
    } catch {
      continue; // Ended while we looked.
    }
    const mib = (field: string) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, "m").exec(rollup)?.[1] ?? 0) / 1024;
    members.push({ ...entry, pss: mib("Pss"), private: mib("Private_Clean") + mib("Private_Dirty") });
  }
  return members;
}
