/**
 * What the UI bundle weighs: each document of dist/ as served and as the host stores
 * it (Brotli at the settings of host/tools/embed_assets.cpp: best quality, default window, text
 * mode for text), and the script without the hymn corpus, which it carries as one string literal.
 * Compared with the original build's script (384,548 bytes served, 116,615 stored). Prints only:
 * no figure makes it fail.
 */
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { extname, join, relative } from "node:path";
import { runInNewContext } from "node:vm";
import { brotliCompressSync, constants } from "node:zlib";
import { repoRoot } from "../../tests/window/support/app";
import { corpusPath } from "../../tools/vite/corpus";
import { format } from "../stats";

const ORIGINAL_SCRIPT = { served: 384_548, stored: 116_615 };
/** The goal for the start script without the corpus, served: 60 KB. */
export const SCRIPT_GOAL_BYTES = 60_000;
/**
 * The start script without the corpus, served, as measured on 3 January 2027, when the own
 * hymns, the import and the remote were all in it (51,244 before them).
 */
export const SCRIPT_BEFORE_BYTES = 116_324;

/** Compresses as the host's build does. */
export function brotli(bytes: Buffer, text: boolean): number {
  return brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_DEFAULT_WINDOW,
      [constants.BROTLI_PARAM_MODE]: text ? constants.BROTLI_MODE_TEXT : constants.BROTLI_MODE_GENERIC,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }).length;
}

function files(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    return statSync(path).isDirectory() ? files(path) : [path];
  });
}

/**
 * Where the corpus's string literal lies in `script`: from its opening quote to just after its
 * closing one. Found from the first record's opening, walked out to the quotes, and accepted only
 * if the literal's value is exactly the corpus text.
 */
export function corpusLiteral(script: string, corpus: string): { start: number; end: number } | undefined {
  const firstRecord = corpus.slice(0, corpus.indexOf(",")); // '[\n{"id":1' or the like
  for (const quote of ["`", '"', "'"]) {
    const written = quote === '"' ? JSON.stringify(firstRecord).slice(1, -1) : firstRecord;
    let at = script.indexOf(quote + written);
    while (at >= 0) {
      let end = at + 1;
      while (end < script.length && script[end] !== quote) end += script[end] === "\\" ? 2 : 1;
      const literal = script.slice(at, end + 1);
      let value: unknown;
      try {
        value = runInNewContext(literal);
      } catch {
        value = undefined;
      }
      if (value === corpus) return { start: at, end: end + 1 };
      at = script.indexOf(quote + written, at + 1);
    }
  }
  return undefined;
}

export interface DocumentSize {
  path: string;
  served: number;
  stored: number;
}

/** The sizes of dist/'s documents, and of the script without the corpus when the corpus is found in it. */
export function measureBundle(): { rows: DocumentSize[]; withoutCorpus?: DocumentSize } | undefined {
  const dist = join(repoRoot, "dist");
  if (!existsSync(join(dist, "index.html"))) return undefined;
  const rows: DocumentSize[] = [];
  let script: string | undefined;
  for (const path of files(dist).sort()) {
    const bytes = readFileSync(path);
    const text = [".html", ".js", ".css"].includes(extname(path));
    rows.push({ path: `/${relative(dist, path)}`, served: bytes.length, stored: brotli(bytes, text) });
    if (extname(path) === ".js" && relative(dist, path).startsWith("assets/index-")) script = bytes.toString("utf8");
  }
  const literal = script === undefined ? undefined : corpusLiteral(script, readFileSync(corpusPath(), "utf8"));
  if (script === undefined || !literal) return { rows };
  const without = Buffer.from(script.slice(0, literal.start) + '""' + script.slice(literal.end));
  return { rows, withoutCorpus: { path: "script without the corpus", served: without.length, stored: brotli(without, true) } };
}

export function runBundleBench(): void {
  const dist = join(repoRoot, "dist");
  if (!existsSync(join(dist, "index.html"))) {
    console.error("bench:bundle: dist/index.html not found: build first with `make build`");
    process.exitCode = 1;
    return;
  }
  const rows: DocumentSize[] = [];
  let script: { path: string; text: string } | undefined;
  for (const path of files(dist).sort()) {
    const bytes = readFileSync(path);
    const text = [".html", ".js", ".css"].includes(extname(path));
    rows.push({ path: `/${relative(dist, path)}`, served: bytes.length, stored: brotli(bytes, text) });
    if (extname(path) === ".js" && relative(dist, path).startsWith("assets/index-")) script = { path, text: bytes.toString("utf8") };
  }

  const width = Math.max(...rows.map((row) => row.path.length), 28);
  const line = (name: string, served: number, stored: number) =>
    console.log(`${name.padEnd(width)}  ${served.toLocaleString("en").padStart(9)}  ${stored.toLocaleString("en").padStart(10)}  ${format((100 * stored) / served).padStart(4)} %`);
  console.log(`${"document".padEnd(width)}  ${"served".padStart(9)}  ${"Brotli".padStart(10)}  stored/served`);
  for (const row of rows) line(row.path, row.served, row.stored);
  line("all documents", rows.reduce((sum, r) => sum + r.served, 0), rows.reduce((sum, r) => sum + r.stored, 0));
  if (!script) return;

  const corpus = readFileSync(corpusPath(), "utf8");
  const literal = corpusLiteral(script.text, corpus);
  if (!literal) {
    console.log(`\nthe corpus text of ${corpusPath()} was not found as one string literal in ${script.path}`);
    return;
  }
  const without = Buffer.from(script.text.slice(0, literal.start) + '""' + script.text.slice(literal.end));
  const corpusBytes = Buffer.byteLength(script.text.slice(literal.start, literal.end));
  console.log();
  line("start script without the corpus", without.length, brotli(without, true));
  line("the corpus literal", corpusBytes, brotli(Buffer.from(script.text.slice(literal.start, literal.end)), true));
  line("original build's script", ORIGINAL_SCRIPT.served, ORIGINAL_SCRIPT.stored);
  const scriptRow = rows.find((row) => row.path.includes("/assets/index-") && row.path.endsWith(".js"));
  if (scriptRow) {
    console.log(
      `\nscript / original: served ${format((100 * scriptRow.served) / ORIGINAL_SCRIPT.served)} %, stored ${format((100 * scriptRow.stored) / ORIGINAL_SCRIPT.stored)} %`,
    );
  }
  console.log(
    `goal: start script without the corpus at most ${SCRIPT_GOAL_BYTES.toLocaleString("en")} bytes served: ${without.length <= SCRIPT_GOAL_BYTES ? "yes" : "no"} ` +
      `(${without.length.toLocaleString("en")}; ${SCRIPT_BEFORE_BYTES.toLocaleString("en")} on 3 January 2027)`,
  );
}
