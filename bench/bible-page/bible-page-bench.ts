/**
 * What the Bible section's logic weighs and costs, loaded on demand: ui/bible/ bundled alone as
 * the page's build would chunk it (minified; Brotli as the host stores it), with and without the
 * reference parser, and the parser with each language's data; then how long a reading takes, the
 * first (which builds the parsers) and the ones after, and how long a passage of 200 verses takes
 * to fit and lay out (with a measurer of fixed widths: a canvas's own time is not counted). Prints
 * only: no figure makes it fail.
 */
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { performance } from "node:perf_hooks";
import { build } from "vite";
import { repoRoot } from "../../tests/window/support/app";
import { ALMEIDA } from "../../ui/bible/fixtures/bibles";
import { readReferences } from "../../ui/bible/reference";
import { sizeLimits } from "../../ui/bible/size";
import { fitPassage, layoutPassage, type TextMeasure } from "../../ui/bible/slides";
import { brotli } from "../bundle/bundle-bench";
import { median, percentile, format } from "../stats";

const PARSER = join(repoRoot, "node_modules/bible-passage-reference-parser/esm");

/** `entry` bundled alone, minified, as one ES chunk; `external` modules left out. */
async function chunk(entry: string, external: RegExp[] = []): Promise<Buffer> {
  const output = await build({
    configFile: false,
    logLevel: "silent",
    root: repoRoot,
    build: {
      write: false,
      minify: true,
      lib: { entry, formats: ["es"], fileName: "chunk" },
      rolldownOptions: { external },
    },
  });
  const [result] = Array.isArray(output) ? output : [output];
  if (!result || !("output" in result)) throw new Error(`no output for ${entry}`);
  return Buffer.from(result.output.map((file) => (file.type === "chunk" ? file.code : "")).join(""));
}

/** An entry module that keeps everything `imports` names alive. */
function entryFile(name: string, imports: string[]): string {
  const folder = join(repoRoot, "node_modules/.cache/bench-bible");
  mkdirSync(folder, { recursive: true });
  const path = join(folder, `${name}.js`);
  writeFileSync(path, `${imports.map((spec, i) => `import * as m${i} from ${JSON.stringify(spec)};`).join("\n")}\nexport default [${imports.map((_, i) => `m${i}`).join(", ")}];\n`);
  return path;
}

export async function runBibleBench(): Promise<void> {
  const rows: [string, Buffer][] = [
    ["ui/bible, all of it", await chunk(join(repoRoot, "ui/bible/index.ts"))],
    ["ui/bible without the parser", await chunk(join(repoRoot, "ui/bible/index.ts"), [/^bible-passage-reference-parser/])],
    ["the parser, Portuguese and English", await chunk(entryFile("pt-en", [`${PARSER}/bcv_parser.js`, `${PARSER}/lang/pt.js`, `${PARSER}/lang/en.js`]))],
    ["the parser, Portuguese alone", await chunk(entryFile("pt", [`${PARSER}/bcv_parser.js`, `${PARSER}/lang/pt.js`]))],
    ["the parser's code alone", await chunk(entryFile("code", [`${PARSER}/bcv_parser.js`]))],
    ["the parser, all 50 languages (full.js)", await chunk(entryFile("full", [`${PARSER}/bcv_parser.js`, `${PARSER}/lang/full.js`]))],
  ];
  const width = Math.max(...rows.map(([name]) => name.length));
  console.log(`${"chunk".padEnd(width)}  ${"minified".padStart(9)}  ${"Brotli".padStart(8)}`);
  for (const [name, bytes] of rows) {
    console.log(`${name.padEnd(width)}  ${bytes.length.toLocaleString("en").padStart(9)}  ${brotli(bytes, true).toLocaleString("en").padStart(8)}`);
  }

  const entries = ["Jo 3:16-18", "1Co 13:4-7", "Salmos 119:105", "Rm 8:28,31-39", "John 3:16", "os 3 reis magos"];
  let start = performance.now();
  readReferences(entries[0] ?? "");
  const first = performance.now() - start;
  const times: number[] = [];
  for (let i = 0; i < 600; i++) {
    start = performance.now();
    readReferences(entries[i % entries.length] ?? "");
    times.push(performance.now() - start);
  }
  console.log(`\nreading an entry: the first ${format(first, 1)} ms (builds the parsers); after it p50 ${format(median(times), 3)} ms, p95 ${format(percentile(times, 95), 3)} ms`);

  // 200 verses of 12 to 60 words of three to nine letters, as a long psalm or a chapter run.
  const verses = Array.from({ length: 200 }, (_, i) => ({
    book: "Ps",
    chapter: 119,
    verse: i + 1,
    text: Array.from({ length: 12 + ((i * 7) % 49) }, (_, j) => "abcdefghi".slice(0, 3 + ((i + j) % 7))).join(" "),
  }));
  const measure: TextMeasure = { width: (text, size) => text.length * size * 0.5, lineHeight: 1.25 };
  const stage = { width: 1920, height: 1080 };
  const layouts: number[] = [];
  let slides = 0;
  for (let run = 0; run < 20; run++) {
    start = performance.now();
    const size = fitPassage(verses, measure, stage, sizeLimits(stage.height));
    slides = layoutPassage(verses, ALMEIDA, measure, stage, size).slides.length;
    layouts.push(performance.now() - start);
  }
  console.log(`a passage of 200 verses fitted and laid out (${slides} slides): p50 ${format(median(layouts), 1)} ms, p95 ${format(percentile(layouts, 95), 1)} ms`);
}
