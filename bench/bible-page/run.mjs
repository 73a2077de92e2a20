// Node cannot load TypeScript by itself, so the benchmark runs through Vite's module runner.
// Usage, from the repository root: node bench/bible-page/run.mjs
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./bible-page-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
await module.runBibleBench();
