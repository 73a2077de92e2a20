// Node cannot load TypeScript by itself, so the soak runs through Vite's module runner.
// Usage, from the repository root, after `make build`: make soak   (SOAK_MINUTES=5 make soak for a short run)
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./soak-bench.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
await module.runSoak(
  Number(process.env.SOAK_MINUTES ?? 30),
  process.env.SOAK_ACTIVITY ?? "all",
  Number(process.env.SOAK_IDLE_SECONDS ?? 0),
);
