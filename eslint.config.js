// @ts-check
// Lints every script of the repository. TypeScript gets the type-aware rules, which see what the
// compiler alone lets through (a promise nobody awaits, an `any` that leaks out of a parse); the
// document's sources also get the hooks rules, since a hook called conditionally or a stale effect
// dependency compiles cleanly and fails only at run time. Preact's hooks follow React's rules.

import js from "@eslint/js";
import { defineConfig, globalIgnores } from "eslint/config";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

export default defineConfig(
  globalIgnores(["build/", "dist/"]),
  js.configs.recommended,
  {
    files: ["**/*.ts", "**/*.tsx"],
    extends: [tseslint.configs.recommendedTypeChecked],
    languageOptions: {
      parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname },
    },
  },
  {
    files: ["ui/**/*.ts", "ui/**/*.tsx"],
    extends: [reactHooks.configs.flat.recommended],
  },
  {
    // Plain JavaScript runs in Node: the benchmark launchers, scripts/ and this file.
    files: ["**/*.js", "**/*.mjs"],
    languageOptions: { globals: globals.node },
  },
);
