// Node cannot load TypeScript by itself, so the benchmark runs through Vite's module runner.
// Usage, from the repository root: npm run bench:launch   (RUNS=9 npm run bench:launch for more)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./launch-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
await module.runLaunchBench(Number(process.env.RUNS ?? 5));
