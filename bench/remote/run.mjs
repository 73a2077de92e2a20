// Node cannot load TypeScript by itself, so the benchmark runs through Vite's module runner.
// Usage, from the repository root, after `make build`:
//   node bench/remote/run.mjs            (STEPS=100 node bench/remote/run.mjs for more)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./remote-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
const figures = await module.measureRemote(Number(process.env.STEPS ?? 50));
console.log(JSON.stringify(figures, null, 2));
process.exit(figures ? 0 : 1);
