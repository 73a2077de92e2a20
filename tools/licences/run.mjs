// Lists the licence of every package whose files end up in the built document, and fails on a
// GPL-family one. Usage, from the repository root: node tools/licences/run.mjs [MODULE_LIST]
// (a file of module paths, one a line, checked instead of a fresh build's).
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const root = fileURLToPath(new URL("../..", import.meta.url));
const { module } = await runnerImport(fileURLToPath(new URL("./licences.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
const list = process.argv[2];
const files = list
  ? readFileSync(list, "utf8").split("\n").filter(Boolean)
  : await module.bundledFiles(fileURLToPath(new URL("../../vite.config.ts", import.meta.url)));
const { lines, problems } = module.licenceReport(files, root);
for (const line of lines) process.stdout.write(`${line}\n`);
for (const problem of problems) process.stderr.write(`${problem}\n`);
process.exitCode = problems.length > 0 ? 1 : 0;
