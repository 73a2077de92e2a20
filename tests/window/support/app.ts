/** The executables under test and the identity they must keep. */
import { existsSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
export const productPath = join(repoRoot, "build/orvanel");
/** The product's start routine and shell, with hooks set from its environment. */
export const testHostPath = join(repoRoot, "build/orvanel-test-host");

export const APP_ID = "org.orvanel.Orvanel";
export const APP_ORIGIN = "orvanel://localhost";
export const PAGE_URL = `${APP_ORIGIN}/index.html`;
export const WINDOW_TITLE = "Orvanel";

/** The navigation sidebar's colour, which the page paints down the window's left edge. */
export const BRAND_TEAL = "#065160";

/** Throws, naming the missing file and how to make it, unless `path` exists. */
export function requireExecutable(path: string): string {
  if (!existsSync(path)) {
    throw new Error(`${path} not found: build it first with \`make build\``);
  }
  return path;
}
