/**
 * The small C programs that the tests and benchmarks run beside the app (an X11 client, a drag
 * source, a reaper, a bare web view), compiled when first needed rather than by the build.
 */
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, readFileSync, renameSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
const compiled = new Map<string, Promise<string>>();

export interface HelperBuild {
  /** pkg-config packages whose compiler and linker flags the program needs ("gtk+-3.0"). */
  packages?: string[];
  /** Further flags, after the source ("-lX11"). */
  flags?: string[];
}

/**
 * Compiles the C file `source` with `cc -O2` and returns the binary's path. The binary is kept in
 * the temp folder under a name that hashes the source and the flags, so it is built once per
 * version and shared by every run after it; it is renamed into place whole, so a run beside this
 * one never starts a half-written file.
 */
export function compiledHelper(source: string, { packages = [], flags = [] }: HelperBuild = {}): Promise<string> {
  const key = JSON.stringify([source, packages, flags]);
  let binary = compiled.get(key);
  if (!binary) {
    binary = compile(source, packages, flags);
    compiled.set(key, binary);
    // A failed build is not kept: the next caller tries again and sees the compiler's message.
    binary.catch(() => compiled.delete(key));
  }
  return binary;
}

async function compile(source: string, packages: string[], flags: string[]): Promise<string> {
  const packageFlags = packages.length > 0 ? (await run("pkg-config", ["--cflags", "--libs", ...packages])).stdout.trim().split(/\s+/) : [];
  const allFlags = [...packageFlags, ...flags];
  const digest = createHash("sha256").update(readFileSync(source)).update(allFlags.join(" ")).digest("hex").slice(0, 16);
  const binary = join(tmpdir(), `orvanel-${basename(source, ".c")}-${digest}`);
  if (!existsSync(binary)) {
    const partial = `${binary}.${process.pid}`;
    await run("cc", ["-O2", "-o", partial, source, ...allFlags]);
    renameSync(partial, binary);
  }
  return binary;
}
