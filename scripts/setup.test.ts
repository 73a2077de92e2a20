// setup.sh is the first thing a new machine runs, before anything else is installed, so when it
// cannot go on it has to say why in one line. It runs here against stand-ins for the system tools,
// which record what they are asked to do.

import { spawnSync } from "node:child_process";
import { chmodSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

const SETUP = fileURLToPath(new URL("./setup.sh", import.meta.url));
const { engines } = JSON.parse(readFileSync(new URL("../package.json", import.meta.url), "utf8")) as {
  engines: { node: string };
};

interface Machine {
  /** What `node --version` prints. */
  node?: string;
  /** The user id `id -u` prints. */
  uid?: number;
  /** Whether dpkg knows every package as installed. */
  packagesInstalled?: boolean;
  /** Whether sudo is on the PATH. */
  sudo?: boolean;
  /** The task setup.sh is given, if any. */
  task?: string;
}

let bin: string;
let calls: string;

beforeEach(() => {
  bin = mkdtempSync(join(tmpdir(), "orvanel-setup-"));
  calls = join(bin, "calls.log");
  writeFileSync(calls, "");
});

afterEach(() => rmSync(bin, { recursive: true, force: true }));

function tool(name: string, body: string): void {
  const path = join(bin, name);
  writeFileSync(path, `#!/bin/sh\necho "${name} $*" >>"${calls}"\n${body}\n`);
  chmodSync(path, 0o755);
}

/** Runs setup.sh on a PATH that holds only the stand-ins and the few real tools it needs. */
function runSetup({ node = "v20.19.0", uid = 1000, packagesInstalled = false, sudo = false, task }: Machine) {
  for (const real of ["dirname", "grep", "env"]) symlinkSync(`/usr/bin/${real}`, join(bin, real));
  tool("node", `echo ${node}`);
  tool("id", `echo ${uid}`);
  // With every package installed, dpkg-query prints the status line of each one it is asked about.
  tool("dpkg-query", packagesInstalled ? `shift 2; for p; do echo "$p install ok installed"; done` : "exit 1");
  tool("apt-get", "exit 0");
  tool("npm", "exit 0");
  if (sudo) tool("sudo", "exit 0");
  const result = spawnSync("/bin/bash", [SETUP, ...(task ? [task] : [])], { env: { PATH: bin }, encoding: "utf8" });
  return {
    status: result.status,
    stderr: result.stderr,
    calls: readFileSync(calls, "utf8").split("\n").filter(Boolean),
  };
}

describe("setup.sh", () => {
  it.each<[string, boolean]>([
    ["v18.19.0", false],
    ["v20.18.1", false],
    ["v20.19.0", true],
    ["v21.7.3", false],
    ["v22.12.0", false],
    ["v22.13.0", true],
    ["v23.11.0", false],
    ["v24.0.0", true],
  ])("with Node.js %s goes on: %s", (node, supported) => {
    const run = runSetup({ node, uid: 0, packagesInstalled: true });
    if (supported) {
      expect(run.stderr).toBe("");
      expect(run.status).toBe(0);
    } else {
      expect(run.status).toBe(1);
      expect(run.stderr).toBe(
        `setup: node is ${node}, but Orvanel's build needs Node.js ${engines.node} for Vite and ESLint` +
          " (Debian 12's own nodejs package, 18, is too old)\n",
      );
      expect(run.calls).toEqual(["node --version"]);
    }
  });

  it("names the missing packages in one line when it is neither root nor has sudo", () => {
    const run = runSetup({ uid: 1000, sudo: false });
    expect(run.status).toBe(1);
    expect(run.stderr).toMatch(
      /^setup: missing Debian packages, and no sudo to install them; as root, run: apt-get install build-essential( [a-z0-9.+-]+)* librsvg2-bin\n$/,
    );
    expect(run.calls.filter((call) => call.startsWith("apt-get"))).toEqual([]);
  });

  it("installs the missing packages through sudo when it has it", () => {
    const run = runSetup({ uid: 1000, sudo: true });
    expect(run.status).toBe(0);
    expect(run.calls).toContain("sudo apt-get update");
    expect(run.calls.find((call) => call.startsWith("sudo env"))).toMatch(/apt-get install -y --no-install-recommends build-essential .*librsvg2-bin$/);
  });

  // What building needs comes with every task; the tools of the tests and benchmarks only with
  // theirs, so that `make run` on a fresh machine installs no browser and no checker.
  const BUILD = ["build-essential", "cmake", "libwebkit2gtk-4.1-dev", "librsvg2-bin"];
  const PACKAGE = ["dpkg-dev", "file"];
  const DESKTOP = ["xvfb", "xdotool", "imagemagick", "webkit2gtk-driver", "chromium"];
  const TEST = ["libgtest-dev", "clang-tidy", "clang", "libclang-rt-14-dev", "lintian", "appstream", "binutils-mingw-w64-x86-64"];
  const BIBLES = ["sword-text-web", "sword-text-kjv", "libsword-utils", "libxml2-utils"];
  it.each<[string | undefined, string[], string[]]>([
    [undefined, BUILD, [...PACKAGE, ...DESKTOP, ...TEST, ...BIBLES]],
    ["build", [...BUILD, "libsqlite3-dev"], [...PACKAGE, ...DESKTOP, ...TEST, ...BIBLES]],
    ["package", [...BUILD, ...PACKAGE], [...DESKTOP, ...TEST, ...BIBLES]],
    ["bench", [...BUILD, ...DESKTOP, ...BIBLES], [...PACKAGE, ...TEST]],
    ["test", [...BUILD, ...PACKAGE, ...DESKTOP, ...TEST, ...BIBLES], []],
  ])("for the task %s installs what it needs, once each, and nothing else", (task, wanted, unwanted) => {
    const run = runSetup({ uid: 0, task });
    expect(run.status).toBe(0);
    const install = run.calls.find((call) => call.startsWith("apt-get install"));
    const packages = install?.replace("apt-get install -y --no-install-recommends ", "").split(" ") ?? [];
    expect(packages).toEqual(expect.arrayContaining(wanted));
    expect(packages.filter((name) => unwanted.includes(name))).toEqual([]);
    expect(packages.filter((name, index) => packages.indexOf(name) !== index)).toEqual([]);
  });

  it("refuses a task it does not know, before anything else", () => {
    const run = runSetup({ uid: 0, task: "deploy" });
    expect(run.status).toBe(2);
    expect(run.stderr).toBe("setup: unknown task 'deploy'; one of: build, package, bench, test\n");
    expect(run.calls).toEqual([]);
  });
});
