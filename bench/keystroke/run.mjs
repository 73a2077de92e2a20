// Node cannot load TypeScript by itself, so the benchmark runs through Vite's module runner.
// Usage, from the repository root: node bench/keystroke/run.mjs   (PASSES=5 for more; OWN_HYMNS=1000
// with that many generated own hymns in the data folder)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./keystroke-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
await module.runKeystrokeBench(Number(process.env.PASSES ?? 3), Number(process.env.OWN_HYMNS ?? 0));
