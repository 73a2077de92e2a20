import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { bundledFiles, licenceProblem, licenceReport } from "./licences";

const root = fileURLToPath(new URL("../..", import.meta.url));
const fixture = (path: string) => fileURLToPath(new URL(`fixtures/${path}`, import.meta.url));

describe("licenceProblem", () => {
  it.each<[string, boolean]>([
    ["MIT", true],
    ["ISC", true],
    ["OFL-1.1", true],
    ["(MIT OR Apache-2.0)", true],
    ["MIT OR GPL-3.0-or-later", true],
    ["GPL-2.0-only", false],
    ["GPL-2.0+", false],
    ["GPLv3", false],
    ["AGPL-3.0-only", false],
    ["LGPL-2.1-or-later", false],
    ["MIT AND GPL-3.0-only", false],
    ["(GPL-2.0-only WITH Classpath-exception-2.0) OR (LGPL-3.0-only AND MIT)", false],
    ["BSD-3-Clause AND (MIT OR GPL-2.0-only)", true],
  ])("%s: may ship %s", (expression, allowed) => {
    expect(licenceProblem(expression) === undefined).toBe(allowed);
  });

  it.each(["", "UNLICENSED", "SEE LICENSE IN LICENSE.txt", "MIT OR", "(MIT"])("refuses %j, which says no licence it can read", (expression) => {
    expect(licenceProblem(expression)).toBeDefined();
  });
});

describe("licenceReport", () => {
  it("fails on a module list holding chordsheetjs, and names it", () => {
    const files = [fileURLToPath(import.meta.resolve("preact")), fixture("chordsheetjs/lib/index.js")];
    const { lines, problems } = licenceReport(files, root);
    expect(lines).toEqual([expect.stringMatching(/^chordsheetjs@15\.5\.2: GPL-2\.0-only \(1 file\)$/), expect.stringMatching(/^preact@[\d.]+: MIT \(1 file\)$/)]);
    expect(problems).toEqual([
      "chordsheetjs@15.5.2 (tools/licences/fixtures/chordsheetjs): GPL-2.0-only: a GPL-family licence, which the MIT program may not bundle",
    ]);
  });

  it("counts a file no package claims as a problem", () => {
    expect(licenceReport(["/nowhere/at/all.js"], root).problems).toEqual([
      expect.stringMatching(/nowhere\/at\/all\.js: no package\.json claims it, so its licence is unknown$/),
    ]);
  });
});

describe("the built document", () => {
  it("holds modules of permissively licensed packages only", async () => {
    const files = await bundledFiles(fileURLToPath(new URL("../../vite.config.ts", import.meta.url)));
    const { lines, problems } = licenceReport(files, root);
    expect(problems).toEqual([]);
    // The check saw the document: the program itself, its framework and its faces.
    expect(lines).toContainEqual(expect.stringMatching(/^orvanel@[\d.]+: MIT /));
    expect(lines).toContainEqual(expect.stringMatching(/^preact@[\d.]+: MIT /));
    expect(lines).toContainEqual(expect.stringMatching(/^@fontsource\/dm-sans@[\d.]+: OFL-1\.1 /));
  }, 60_000);

  it("reads the lazily loaded chunks too", async () => {
    const files = await bundledFiles(false, fixture("lazy-app"));
    expect(licenceReport(files, root).problems).toEqual([
      "copyleft-package@1.0.0 (tools/licences/fixtures/copyleft-package): (GPL-3.0-or-later OR AGPL-3.0-only): a GPL-family licence, which the MIT program may not bundle",
    ]);
  }, 60_000);

  it("builds the song file readers for the browser, from permissively licensed packages", async () => {
    const files = await bundledFiles(false, fixture("readers-app"));
    const { lines, problems } = licenceReport(files, root);
    expect(problems).toEqual([]);
    expect(lines).toContainEqual(expect.stringMatching(/^fast-xml-parser@[\d.]+: MIT /));
    // No Node module stood in for by an empty one: the readers need none.
    expect(files.filter((file) => /browser-external|^node:/.test(file))).toEqual([]);
  }, 60_000);
});
