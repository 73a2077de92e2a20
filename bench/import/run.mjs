// Node cannot load TypeScript by itself, so the benchmark runs through Vite's module runner.
// Usage, from the repository root, after `make build`: node bench/import/run.mjs
//   (SONGS=500 for another number of songs)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./import-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
await module.runImportBench(Number(process.env.SONGS ?? 2000));
