// Node cannot load TypeScript by itself, so the benchmark runs through Vite's module runner.
// Usage, from the repository root, after `make build`: node bench/bible-window/run.mjs
//   (PASSES=5 for more passes of the references and the searches)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./bible-window-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
await module.runBibleWindowBench(Number(process.env.PASSES ?? 3));
