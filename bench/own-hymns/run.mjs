// Node cannot load TypeScript by itself, so the benchmark runs through Vite's module runner.
// Usage, from the repository root, after `make build`: node bench/own-hymns/run.mjs
//   (TRIALS=20 for more trials of each change the watch sees, SAVES=100 for more saves, OWN_HYMNS=1000
//   for another library, CHURN_SECONDS=60 CHURN_HYMNS=10000 for the file replaced every half second;
//   CHURN_SECONDS=0 for none)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./own-hymns-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
await module.runOwnHymnsBench(
  Number(process.env.TRIALS ?? 10),
  Number(process.env.SAVES ?? 50),
  Number(process.env.CHURN_HYMNS ?? 10_000),
  Number(process.env.CHURN_SECONDS ?? 20),
);
