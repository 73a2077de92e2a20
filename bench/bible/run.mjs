// Node cannot load TypeScript by itself, so the benchmark runs through Vite's module runner.
// Usage, from the repository root, after `make build`: node bench/bible/run.mjs
//   (IMPORTS=5 for more imports, ROUNDS=50 for more rounds of the searches and passages)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./bible-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
module.runBibleBench(Number(process.env.IMPORTS ?? 3), Number(process.env.ROUNDS ?? 20));
