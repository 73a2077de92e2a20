// @ts-check
// Writes what the message table (messages.json beside this file) gives each language, under the
// build's folder, never into the sources:
//   node protocol/generate.mjs ts [OUT_DIR]   the page's modules, OUT_DIR/messages.ts and limits.ts
//                                             (OUT_DIR is build/protocol unless named)
//   node protocol/generate.mjs cpp OUT_DIR    the host's headers and source under OUT_DIR
// A file is written only when its text changes, so that a build after an unchanged table rebuilds
// nothing. A table the generators would misread stops it with one line per problem.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { cppFiles } from "./cpp.mjs";
import { loadTable } from "./table.mjs";
import { limitsModule, typescriptModule } from "./typescript.mjs";

/** The page's module's folder when none is named: build/protocol of the repository. */
export const TS_OUT_DIR = fileURLToPath(new URL("../build/protocol", import.meta.url));

/** Writes `text` to `path` unless it holds it already; whether it wrote. */
export function writeIfChanged(path, text) {
  let old;
  try {
    old = readFileSync(path, "utf8");
  } catch {
    old = undefined;
  }
  if (old === text) return false;
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, text);
  return true;
}

/** Writes the page's module (and the limits' beside it); its path. */
export function writeTypeScript(outDir = TS_OUT_DIR) {
  const table = loadTable();
  const path = join(outDir, "messages.ts");
  writeIfChanged(join(outDir, "limits.ts"), limitsModule(table));
  writeIfChanged(path, typescriptModule(table));
  return path;
}

/** Writes the host's files under `outDir`. */
export function writeCpp(outDir) {
  for (const [name, text] of Object.entries(cppFiles(loadTable()))) writeIfChanged(join(outDir, name), text);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [what, outDir] = process.argv.slice(2);
  try {
    if (what === "ts") writeTypeScript(outDir);
    else if (what === "cpp" && outDir) writeCpp(outDir);
    else {
      console.error("usage: node protocol/generate.mjs ts [OUT_DIR] | node protocol/generate.mjs cpp OUT_DIR");
      process.exit(2);
    }
  } catch (error) {
    console.error(error instanceof Error ? error.message : String(error));
    process.exit(1);
  }
}
