// Node cannot load TypeScript by itself, so the benchmark runs through Vite's module runner.
// Usage, from the repository root, after `npx vite build`:
//   node bench/presentation/run.mjs            (STEPS=100 node bench/presentation/run.mjs for more)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./presentation-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
await module.runPresentationBench(Number(process.env.STEPS ?? 50));
