// The Makefile's goals, run with stand-ins for the tools their recipes call (npx, cmake), which
// record how they were called and the CORPUS they received.

import { spawnSync } from "node:child_process";
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

const REPO = fileURLToPath(new URL("..", import.meta.url));

let bin: string;
let calls: string;

beforeEach(() => {
  bin = mkdtempSync(join(tmpdir(), "orvanel-make-"));
  calls = join(bin, "calls.log");
  writeFileSync(calls, "");
  for (const name of ["npx", "cmake"]) {
    const path = join(bin, name);
    writeFileSync(path, `#!/bin/bash\nprintf '%s %s CORPUS=[%s]\\n' "${name}" "$*" "\${CORPUS-(unset)}" >>"${calls}"\n`);
    chmodSync(path, 0o755);
  }
});

afterEach(() => rmSync(bin, { recursive: true, force: true }));

/** Runs `make ARGS` in the repository, with the stand-ins first on the PATH and no CORPUS around. */
function make(...args: string[]): { stdout: string; calls: string[] } {
  const result = spawnSync("make", ["--no-print-directory", "-C", REPO, ...args], {
    env: { PATH: `${bin}:/usr/bin:/bin`, HOME: bin },
    encoding: "utf8",
  });
  expect(result.status, result.stderr).toBe(0);
  return { stdout: result.stdout, calls: readFileSync(calls, "utf8").split("\n").filter(Boolean) };
}

describe("make", () => {
  it.each([
    ["a space", "/tmp/my hymns/hinos.json"],
    ["single and double quotes", `/tmp/d'Ávila "novos"/hinos.json`],
    ["no CORPUS at all", ""],
  ])("gives the document's build CORPUS as written: %s", (_name, corpus) => {
    // -o setup: the set-up counts as done, so only the build's own commands run.
    const { calls } = make("-o", "setup", "build", ...(corpus ? [`CORPUS=${corpus}`] : []));
    expect(calls[0]).toBe(`npx vite build CORPUS=[${corpus}]`);
    // Then the phone's documents, into dist/remote/ once the window's build has emptied dist/.
    expect(calls[1]).toBe(`npx vite build -c vite.remote.config.ts CORPUS=[${corpus}]`);
    expect(calls.slice(2).every((call) => call.startsWith("cmake "))).toBe(true);
  });

  it.each([
    ["build", "build"],
    ["run", "build"],
    ["package", "package"],
    ["bench", "bench"],
    ["soak", "bench"],
    ["test", "test"],
    ["reliability", "test"],
    ["fuzz", "test"],
  ])("make %s sets up for the task %s", (goal, task) => {
    expect(make("-n", goal).stdout.split("\n")[0]).toBe(`scripts/setup.sh ${task}`);
  });
});
