// The document's layers as `npm run lint` enforces them: each case lints one import as if it were
// written in a file of the given folder, with the repository's own ESLint configuration. A later
// entry of that configuration that set `no-restricted-imports` for ui/ again would silently replace
// the layer rule; this table would then fail.
import { fileURLToPath } from "node:url";
import { ESLint } from "eslint";
import { beforeAll, describe, expect, it } from "vitest";

const root = fileURLToPath(new URL("..", import.meta.url));
let eslint: ESLint;

beforeAll(() => {
  // Only the rules under test: the type-aware ones would build the whole program for each text.
  eslint = new ESLint({
    cwd: root,
    ruleFilter: ({ ruleId }) => ruleId.startsWith("no-restricted-") || ruleId === "@typescript-eslint/no-restricted-imports",
    overrideConfig: { languageOptions: { parserOptions: { projectService: false } } },
  });
});

/** The rules that refuse `line` written at the top of `file`, a path under ui/. */
async function refusedBy(file: string, line: string, folder = "ui/"): Promise<string[]> {
  const [result] = await eslint.lintText(`${line}\nexport {};\n`, { filePath: `${root}${folder}${file}` });
  return (result?.messages ?? []).map((message) => message.ruleId ?? message.message);
}

describe("the document's layers", () => {
  it.each<[string, string, boolean]>([
    // catalogue/ and state/: pure, below everything.
    ["state/history.ts", 'import { Shell } from "../views/Shell";', true],
    ["state/history.ts", 'import { buildSlides } from "../presentation/slides";', true],
    ["state/history.ts", 'import type { Monitor } from "../host/bridge";', true],
    ["state/preferences.ts", 'export { loadStored } from "../host/storage";', true],
    ["state/history.ts", 'import { useState } from "preact/hooks";', true],
    ["catalogue/search.ts", 'import { monitorLabel } from "../projection/projector";', true],
    ["catalogue/search.ts", 'import { h } from "preact";', true],
    ["catalogue/records.ts", 'import { LINE_SEPARATOR } from "../../corpus-form/record";', false],
    ["state/index.ts", 'export { recordView } from "./history";', false],
    // fit/ and bible/: pure too, and bible/ may lean on the lower pure folders.
    ["fit/fit.ts", 'import { MIN_LIVE_SIZE } from "../projection/projection";', true],
    ["bible/slides.ts", 'import { SlideLyrics } from "../presentation/SlideLyrics";', true],
    ["bible/slides.ts", 'import type { Slide } from "../presentation/slides";', true],
    ["bible/lookup.ts", 'import { Shell } from "../views/Shell";', true],
    ["bible/lookup.ts", 'import { h } from "preact";', true],
    ["bible/slides.ts", 'import { largestFitting } from "../fit/fit";', false],
    ["bible/lookup.ts", 'import { foldText } from "../catalogue/search";', false],
    // host/: the ways out of the document, below the screens.
    ["host/bridge.ts", 'import { OperatorView } from "../projection/OperatorView";', true],
    // presentation/: the stage, below the projector and the views.
    ["presentation/slides.ts", 'import { Shell } from "../views/Shell";', true],
    ["presentation/slides.ts", 'import { nextIndex } from "../projection/operator";', true],
    ["presentation/slides.ts", 'import type { HymnRecord } from "../catalogue";', false],
    // projection/: below the views only.
    ["projection/AudienceView.tsx", 'import { INITIAL_LIST_WIDTH } from "../views/Shell";', true],
    ["projection/AudienceView.tsx", 'import { INITIAL_PRESENTATION_FONT_SIZE } from "../presentation/fontSize";', false],
    ["projection/useProjection.ts", 'import { loadStored } from "../host/storage";', false],
    // views/: the top, which may import every layer.
    ["views/Shell.tsx", 'import { useProjection } from "../projection/useProjection";', false],
  ])("in ui/%s, %s is refused: %s", async (file, line, refused) => {
    expect(await refusedBy(file, line)).toEqual(refused ? ["no-restricted-imports"] : []);
  }, 60_000);

  // The Bible's logic is loaded on demand: only a dynamic or a type-only import of it, outside it.
  it.each<[string, string, string[]]>([
    ["views/Shell.tsx", 'import { lookUp } from "../bible";', ["@typescript-eslint/no-restricted-imports"]],
    ["views/Shell.tsx", 'export { lookUp } from "../bible/lookup";', ["@typescript-eslint/no-restricted-imports"]],
    ["views/Shell.tsx", 'import { bcv_parser } from "bible-passage-reference-parser";', ["@typescript-eslint/no-restricted-imports"]],
    ["presentation/slides.ts", 'import { layoutPassage } from "../bible/slides";', ["@typescript-eslint/no-restricted-imports"]],
    ["catalogue/search.ts", 'import { bookName } from "../bible/books";', ["@typescript-eslint/no-restricted-imports"]],
    ["presentation/slides.ts", 'import type { PassageSlide } from "../bible";', []],
    ["views/Shell.tsx", 'const bible = import("../bible");', []],
    ["bible/lookup.ts", 'import { readReferences } from "./reference";', []],
    ["bible/reference.ts", 'import { bcv_parser } from "bible-passage-reference-parser/esm/bcv_parser.js";', []],
  ])("in ui/%s, %s is refused by %j", async (file, line, rules) => {
    expect(await refusedBy(file, line)).toEqual(rules);
  }, 60_000);

  it.each<[string, string, boolean]>([
    ["views/Shell.tsx", "localStorage.getItem('favorites');", true],
    ["projection/useProjection.ts", "globalThis.localStorage.setItem('x', '1');", true],
    ["views/useStored.ts", "window.localStorage.clear();", true],
    ["host/storage.ts", "globalThis.localStorage.getItem('favorites');", false],
  ])("in ui/%s, %s is refused: %s", async (file, line, refused) => {
    expect((await refusedBy(file, line)).length > 0).toBe(refused);
  }, 60_000);

  // song-files/: shared by the page and the build's Node tools, so it leans on neither.
  it.each<[string, string, boolean]>([
    ["chordpro.ts", 'import { readFileSync } from "node:fs";', true],
    ["chordpro.ts", 'import { ownHymnRecord } from "../ui/catalogue/own";', true],
    ["chordpro.ts", 'import { toRecord } from "../tools/import/to-record.ts";', true],
    ["chordpro.ts", 'import { h } from "preact";', true],
    ["openlyrics.ts", 'import { XMLParser } from "fast-xml-parser";', false],
    ["openlyrics.ts", 'import { count } from "./song.ts";', false],
  ])("in song-files/%s, %s is refused: %s", async (file, line, refused) => {
    expect(await refusedBy(file, line, "song-files/")).toEqual(refused ? ["no-restricted-imports"] : []);
  }, 60_000);
});
