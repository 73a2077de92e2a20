import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { RUN_PART } from "../../ui/partMarks";
import { deferChunk, importCycle } from "./deferred-parts";

// Each script is written as the bundler writes a part's: it imports from the start's script
// (here a `log` that every top-level statement of the part writes to) and exports its names.
describe("a part's script, rewritten", () => {
  let folder = "";
  let count = 0;

  beforeAll(async () => {
    folder = await mkdtemp(join(tmpdir(), "orvanel-part-"));
    await writeFile(join(folder, "package.json"), '{"type":"module"}\n');
    await writeFile(join(folder, "start.js"), "export const l = [];\nexport const s = 'from the start';\n");
  });

  afterAll(async () => {
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  /** Loads the rewritten script as the page does, and gives the start's log and the script's module. */
  async function load(code: string): Promise<{ log: string[]; module: Record<string, unknown> }> {
    const file = join(folder, `part-${count++}.js`);
    await writeFile(file, deferChunk(code, "part.js"));
    const module = (await import(/* @vite-ignore */ pathToFileURL(file).href)) as Record<string, unknown>;
    const { l: log } = (await import(/* @vite-ignore */ pathToFileURL(join(folder, "start.js")).href)) as { l: string[] };
    return { log, module };
  }

  it.each<[string, string, Record<string, unknown>]>([
    ["names exported in a list, renamed", 'import{l as e}from"./start.js";e.push("ran");var a=1;function b(){return a+1}export{a as one,b as two};', { one: 1, two: 2 }],
    ["exported declarations", 'import{l as e}from"./start.js";e.push("ran");export const one=1;export function two(){return 2}', { one: 1, two: 2 }],
    ["a name that is no identifier", 'import{l as e}from"./start.js";e.push("ran");var a=1;export{a as "o-ne"};', { "o-ne": 1 }],
    ["a name imported from the start's script", 'import{l as e,s as t}from"./start.js";e.push("ran");export{t as same};', { same: "from the start" }],
  ])("with %s runs none of its code when loaded, and all of it once, at the first call", async (_case, code, names) => {
    const { log, module } = await load(code);
    log.length = 0;
    expect(Object.keys(module)).toEqual([RUN_PART]);
    const run = module[RUN_PART] as () => Record<string, unknown>;
    const first = run();
    expect(log).toEqual(["ran"]);
    const values = Object.fromEntries(Object.entries(first).map(([name, value]) => [name, typeof value === "function" ? (value as () => unknown)() : value]));
    expect(values).toEqual(names);
    expect(run()).toBe(first);
    expect(log).toEqual(["ran"]);
  });

  it("runs what it imports from another deferred script at its own first call, first, and that script only once", async () => {
    const shared = join(folder, `shared-${count++}.js`);
    await writeFile(shared, deferChunk('import{l as e}from"./start.js";e.push("shared");var a=20;export{a as t};', "shared.js"));
    const name = shared.slice(folder.length + 1);
    const isDeferred = (specifier: string) => specifier === `./${name}`;
    const parts = await Promise.all(
      [`import{l as e}from"./start.js";import{t as n}from"./${name}";e.push("first");export const one=n+1;`, `import*as s from"./${name}";import"./${name}";export const two=s.t+2;`].map(
        async (code) => {
          const file = join(folder, `part-${count++}.js`);
          await writeFile(file, deferChunk(code, "part.js", isDeferred));
          return (await import(/* @vite-ignore */ pathToFileURL(file).href)) as Record<string, () => Record<string, number>>;
        },
      ),
    );
    const { l: log } = (await import(/* @vite-ignore */ pathToFileURL(join(folder, "start.js")).href)) as { l: string[] };
    log.length = 0;
    expect(parts[0]![RUN_PART]!()).toEqual({ one: 21 });
    expect(log).toEqual(["shared", "first"]);
    expect(parts[1]![RUN_PART]!()).toEqual({ two: 22 });
    expect(log).toEqual(["shared", "first"]);
  });

  it("finds a cycle among the deferred scripts' imports, which would never finish running", () => {
    const imports = (entries: [string, string[]][]) => new Map(entries);
    expect(importCycle(imports([["a", ["s"]], ["b", ["s"]], ["s", []]]))).toBeUndefined();
    expect(importCycle(imports([["a", ["b"]], ["b", ["c"]], ["c", ["a"]]]))).toEqual(["a", "b", "c", "a"]);
    expect(importCycle(imports([["a", ["a"]]]))).toEqual(["a", "a"]);
  });

  it.each([
    ["a default export", 'var a=1;export default a;', /a default export/],
    ["an export of every name of another script", 'export*from"./start.js";', /an export \*/],
    ["a re-export from another script", 'export{s}from"./start.js";', /re-exports another script's names/],
  ])("refuses %s, which it cannot hand over as the part's names", (_case, code, message) => {
    expect(() => deferChunk(code, "part.js")).toThrow(message);
  });
});
