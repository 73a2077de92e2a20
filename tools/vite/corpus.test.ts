import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { build } from "vite";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { deriveHymns, parseCorpus } from "../../ui/catalogue/records";
import { corpusPath, corpusPlugin, DEFAULT_CORPUS_PATH } from "./corpus";

const fixtures = fileURLToPath(new URL("../../ui/catalogue/fixtures/", import.meta.url));

let outDir: string;
let savedCorpus: string | undefined;

beforeEach(() => {
  outDir = mkdtempSync(join(tmpdir(), "orvanel-corpus-"));
  savedCorpus = process.env.CORPUS;
});

afterEach(() => {
  rmSync(outDir, { recursive: true, force: true });
  if (savedCorpus === undefined) delete process.env.CORPUS;
  else process.env.CORPUS = savedCorpus;
});

/** A real production build of an entry that re-exports the corpus module. */
function buildCorpusEntry() {
  return build({
    configFile: false,
    root: fixtures,
    logLevel: "silent",
    plugins: [corpusPlugin()],
    build: {
      outDir,
      emptyOutDir: true,
      minify: false,
      lib: { entry: join(fixtures, "corpus-entry.ts"), formats: ["es"], fileName: "corpus" },
    },
  });
}

async function buildError(): Promise<string> {
  try {
    await buildCorpusEntry();
  } catch (error) {
    return (error as Error).message;
  }
  throw new Error("the build succeeded, but it should have stopped");
}

describe("corpusPlugin in a vite build", () => {
  it("emits the file's text as one string that parses back to the corpus", async () => {
    const file = join(fixtures, "small-corpus.json");
    process.env.CORPUS = file;
    await buildCorpusEntry();
    const emitted = (await import(pathToFileURL(join(outDir, "corpus.js")).href)) as { default: unknown };
    expect(typeof emitted.default).toBe("string");
    expect(emitted.default).toBe(readFileSync(file, "utf8"));
  });

  it("stops on a malformed corpus with one line per problem", async () => {
    process.env.CORPUS = join(fixtures, "broken-corpus.json");
    const lines = (await buildError()).split("\n");
    const problems = lines.filter((line) => line.startsWith("broken-corpus.json: "));
    expect(problems).toEqual([
      'broken-corpus.json: record 2 (id 3): "verses" must be an array of strings',
      'broken-corpus.json: record 3 (id 2): "id" must be greater than the id before it (3)',
      'broken-corpus.json: record 3 (id 2): "title" must be a string',
    ]);
  });

  it("stops with one clear line when the file is missing", async () => {
    const missing = join(outDir, "nowhere.json");
    process.env.CORPUS = missing;
    expect(await buildError()).toContain(`${missing}: corpus file not found`);
  });
});

describe("corpusPath", () => {
  it("resolves CORPUS against the working directory and defaults to data/hymns.json", () => {
    const file = join(fixtures, "small-corpus.json");
    expect(corpusPath({ CORPUS: relative(process.cwd(), file) })).toBe(file);
    expect(corpusPath({})).toBe(DEFAULT_CORPUS_PATH);
    expect(relative(fileURLToPath(new URL("../..", import.meta.url)), DEFAULT_CORPUS_PATH)).toBe(join("data", "hymns.json"));
  });
});

// The unit tests run with the build's own plugins, so the script's hymns come from the corpus of
// the build: data/hymns.json, or the file CORPUS names.
describe("the corpus of the build", () => {
  it("reaches the script whole", async () => {
    const { hymns: built } = await import("../../ui/catalogue/hymns");
    expect(built).toEqual(deriveHymns(parseCorpus(readFileSync(corpusPath(), "utf8"))));
  });
});
