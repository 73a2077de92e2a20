// Node cannot load TypeScript by itself, so the benchmark runs through Vite's module runner.
// Usage, from the repository root: node bench/keystroke/run.mjs   (PASSES=5 for more)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./keystroke-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
await module.runKeystrokeBench(Number(process.env.PASSES ?? 3));
