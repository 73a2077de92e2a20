// Node cannot load TypeScript by itself, so the import runs through Vite's module runner.
// Usage, from the repository root: npm run import -- OUT.json INPUT...
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";

const { module } = await runnerImport(fileURLToPath(new URL("./cli.ts", import.meta.url)), {
  configFile: false,
  logLevel: "error",
});
process.exitCode = module.main(process.argv.slice(2));
