import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { validateCorpus } from "../../corpus-form/validate";
import { main, USAGE, writeWhole } from "./cli";

const fixtures = fileURLToPath(new URL("./fixtures/", import.meta.url));
const runScript = fileURLToPath(new URL("./run.mjs", import.meta.url));

let folder: string;
beforeEach(() => {
  folder = mkdtempSync(join(tmpdir(), "orvanel-import-cli-"));
});
afterEach(() => {
  rmSync(folder, { recursive: true, force: true });
});

function run(...args: string[]) {
  const out: string[] = [];
  const err: string[] = [];
  const status = main(args, { out: (line) => out.push(line), err: (line) => err.push(line) });
  return { status, out, err };
}

describe("npm run import", () => {
  it("writes a corpus the build accepts, reports on stderr, sums up on stdout", () => {
    const output = join(folder, "hinos.json");
    const { status, out, err } = run(output, join(fixtures, "openlyrics"), join(fixtures, "text/aleluia.txt"));
    expect(status).toBe(0);
    expect(out).toEqual([`${output}: 4 songs written`]);
    expect(err).toContainEqual(expect.stringMatching(/castelo-forte\.xml: "Castelo forte": the bridge "b" kept as verse 3$/));
    expect(validateCorpus(readFileSync(output, "utf8"), "hinos.json")).toEqual([]);
    expect(readdirSync(folder)).toEqual(["hinos.json"]);
  });

  it("writes the songs it could read and ends with status 1 when a file could not be read", () => {
    const output = join(folder, "hinos.json");
    const { status, out, err } = run(output, join(fixtures, "text/aleluia.txt"), join(fixtures, "broken/quebrado.xml"));
    expect(status).toBe(1);
    expect(out).toEqual([`${output}: 1 song written`]);
    expect(err).toContainEqual(expect.stringMatching(/broken\/quebrado\.xml: not well-formed XML: /));
  });

  it("leaves an earlier output as it was when there is nothing to write", () => {
    const output = join(folder, "hinos.json");
    writeFileSync(output, "earlier");
    const { status, err } = run(output, join(fixtures, "broken/outro.xml"), join(fixtures, "broken/quebrado.xml"));
    expect(status).toBe(1);
    expect(err.at(-1)).toBe(`no song found: ${output} not written`);
    expect(readFileSync(output, "utf8")).toBe("earlier");
    expect(readdirSync(folder)).toEqual(["hinos.json"]);
  });

  it("refuses a folder as the output, the arguments probably swapped", () => {
    const { status, err } = run(join(fixtures, "text"), join(fixtures, "text/aleluia.txt"));
    expect(status).toBe(2);
    expect(err[0]).toMatch(/text: is a folder; the first argument names the corpus file to write\n/);
  });

  it("says why the output cannot be written, and leaves nothing behind", () => {
    writeFileSync(join(folder, "not-a-folder"), "");
    const blocked = join(folder, "not-a-folder", "hinos.json");
    const { status, err } = run(blocked, join(fixtures, "text/aleluia.txt"));
    expect(status).toBe(1);
    expect(err.at(-1)).toMatch(new RegExp(`^${blocked}: cannot be written: ENOTDIR`));
    expect(readdirSync(folder)).toEqual(["not-a-folder"]);
  });

  it("removes its temporary file when the rename into place fails", () => {
    // A folder that is not empty cannot be replaced by a file.
    const target = join(folder, "hinos.json");
    mkdirSync(join(target, "inside"), { recursive: true });
    expect(() => writeWhole(target, "[]")).toThrow();
    expect(readdirSync(folder)).toEqual(["hinos.json"]);
  });

  it.each([[[]], [["only-output.json"]], [["out.json", "in.txt", "--help"]]])("prints the usage for %j", (args) => {
    expect(run(...args)).toEqual({ status: 2, out: [], err: [USAGE] });
  });

  it("runs from the command line through Vite's module runner", () => {
    const output = join(folder, "hinos.json");
    const result = spawnSync(process.execPath, [runScript, output, join(fixtures, "chordpro/vem-senhor.cho")], {
      encoding: "utf8",
    });
    expect(result.stderr).toContain('"Vem, Senhor": a bridge kept as verse 3');
    expect(result.stdout).toBe(`${output}: 1 song written\n`);
    expect(result.status).toBe(0);
    expect(existsSync(output)).toBe(true);
  }, 30_000);
});
