// Node cannot load TypeScript by itself, so the harness runs through Vite's module runner.
// Usage, from the repository root, after `make build`: make bench
//   (RUNS=9 PASSES=3 STEPS=50 TRIALS=10 SAVES=50 make bench for other counts; OWN_HYMNS=1000 for
//   another library of own hymns; CHURN_HYMNS=10000 CHURN_SECONDS=20, 0 for none)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./harness-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
await module.runHarness(
  Number(process.env.RUNS ?? 7),
  Number(process.env.PASSES ?? 2),
  Number(process.env.STEPS ?? 50),
  Number(process.env.TRIALS ?? 10),
  Number(process.env.SAVES ?? 50),
  Number(process.env.CHURN_HYMNS ?? 10_000),
  Number(process.env.CHURN_SECONDS ?? 20),
);
