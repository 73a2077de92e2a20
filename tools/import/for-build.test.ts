import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { build, createLogger } from "vite";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { corpusPlugin } from "../vite/corpus";
import { corpusText, importCollection } from "./collection";

const fixtures = fileURLToPath(new URL("./fixtures/", import.meta.url));
const entryRoot = fileURLToPath(new URL("../../ui/catalogue/fixtures/", import.meta.url));

let outDir: string;
let savedCorpus: string | undefined;
let warnings: string[];

beforeEach(() => {
  outDir = mkdtempSync(join(tmpdir(), "orvanel-import-build-"));
  savedCorpus = process.env.CORPUS;
  warnings = [];
});

afterEach(() => {
  rmSync(outDir, { recursive: true, force: true });
  if (savedCorpus === undefined) delete process.env.CORPUS;
  else process.env.CORPUS = savedCorpus;
});

/** A production build of an entry that re-exports the corpus text; returns that text. */
async function buildWithCorpus(corpus: string): Promise<string> {
  process.env.CORPUS = corpus;
  const logger = createLogger("warn");
  logger.warn = (message) => void warnings.push(message);
  // The build's failure is the test's to read, from the thrown error.
  logger.error = () => undefined;
  await build({
    configFile: false,
    root: entryRoot,
    customLogger: logger,
    logLevel: "warn",
    plugins: [corpusPlugin()],
    build: {
      outDir,
      emptyOutDir: true,
      minify: false,
      lib: { entry: join(entryRoot, "corpus-entry.ts"), formats: ["es"], fileName: "corpus" },
    },
  });
  const emitted = (await import(pathToFileURL(join(outDir, "corpus.js")).href)) as { default: string };
  return emitted.default;
}

describe("CORPUS naming another program's songs", () => {
  it("converts a folder of mixed files and prints the notes", async () => {
    const folder = join(fixtures, "mixed");
    const text = await buildWithCorpus(folder);
    expect(text).toBe(corpusText(importCollection([folder]).records));
    const notes = warnings.join("\n");
    expect(notes).toContain(`${folder}: converted, with notes:`);
    expect(notes).toContain('sub/vem-senhor.cho: "Vem, Senhor": a bridge kept as verse 3');
  });

  it("converts a single ChordPro file", async () => {
    const text = await buildWithCorpus(join(fixtures, "chordpro/vem-senhor.cho"));
    expect((JSON.parse(text) as { id: number; title: string }[]).map(({ id, title }) => [id, title])).toEqual([
      [12, "Vem, Senhor"],
    ]);
  });

  it.each<[string, RegExp[]]>([
    ["broken", [/broken: cannot be converted:\n/, /quebrado\.xml: not well-formed XML: /, /outro\.xml: not an OpenLyrics song/]],
    ["mixed/LEIA-ME.md", [/LEIA-ME\.md: not a supported format \(\.md; the import reads \.xml /]],
    ["mixed/sub/nothing-here", [/nothing-here: not found/]],
  ])("stops on %s, naming the file and the reason", async (name, messages) => {
    const error = await buildWithCorpus(join(fixtures, name)).then(
      () => new Error("the build succeeded, but it should have stopped"),
      (failure: unknown) => failure as Error,
    );
    for (const message of messages) expect(error.message).toMatch(message);
  });
});
