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

/**
 * The document's layers, lowest first: `catalogue/`, `state/`, `fit/`, `bible/` and `host/` (pure
 * data and rules, and the one way out to the store and the native host), then `presentation/` (the
 * stage and its keys), `projection/` (the operator and the audience), `views/` (the library
 * window, the owner of state). A folder imports only from folders below it, so a change to a view
 * cannot reach the rules, and the rules run without a window. The pure folders also stay off
 * Preact. Each entry: the folders it covers, and the folders (or packages) they may not import.
 */
const LAYERS = [
  { folders: ["catalogue", "state", "fit", "bible"], refused: ["views", "presentation", "projection", "host"], packages: ["preact"] },
  { folders: ["host"], refused: ["views", "presentation", "projection"], packages: [] },
  { folders: ["presentation"], refused: ["views", "projection"], packages: [] },
  { folders: ["projection"], refused: ["views"], packages: [] },
];

/** One ESLint configuration per entry of {@link LAYERS}: `no-restricted-imports` over the folders. */
const layerRules = LAYERS.map(({ folders, refused, packages }) => ({
  files: folders.flatMap((folder) => [`ui/${folder}/**/*.ts`, `ui/${folder}/**/*.tsx`]),
  rules: {
    "no-restricted-imports": [
      "error",
      {
        patterns: [
          {
            // A relative path through one of the refused folders, such as "../views/Shell".
            regex: `^\\.{1,2}/(?:.*/)?(?:${refused.join("|")})(?:/|$)`,
            message: `ui/${folders.join("/ and ui/")}/ may not import from ui/${refused.join("/, ui/")}/: a lower layer must not depend on a higher one.`,
          },
          ...packages.map((name) => ({
            regex: `^${name}(?:/|$)`,
            message: `ui/${folders.join("/ and ui/")}/ is pure: no ${name}.`,
          })),
        ],
      },
    ],
  },
}));

/**
 * The song file readers run both in the web view and in the build's Node tools: no Node module,
 * no window, nothing of the document or of the tools. The type check keeps the globals out.
 */
const songFileRules = {
  files: ["song-files/**/*.ts"],
  ignores: ["song-files/**/*.test.ts"],
  rules: {
    "no-restricted-imports": [
      "error",
      {
        patterns: [
          {
            regex: "^\\.\\./(?:ui|tools|host|scripts|bench|tests)(?:/|$)",
            message: "song-files/ is shared by the page and the build tools: it may import neither.",
          },
          { regex: "^node:", message: "song-files/ runs in the web view too: no Node module." },
          { regex: "^preact(?:/|$)", message: "song-files/ is pure: no preact." },
        ],
      },
    ],
  },
};

/**
 * The Bible's logic, the reference parser and the section's views are loaded only with the Bible
 * section, by `import("./bible")` (its chunk of tools/vite/lazy-chunks.json), so that the start
 * script never carries them: outside ui/bible/ and the section's own views (ui/views/bible/) a
 * static import of either folder or of the parser is refused, a type-only import (which leaves
 * nothing in the script) is not. typescript-eslint's form of the rule, which knows type-only
 * imports; a rule of its own name, so that it adds to the layers' `no-restricted-imports` instead
 * of replacing it.
 */
const bibleOnDemandRules = {
  files: ["ui/**/*.ts", "ui/**/*.tsx"],
  ignores: ["ui/bible/**", "ui/views/bible/**"],
  rules: {
    "@typescript-eslint/no-restricted-imports": [
      "error",
      {
        patterns: [
          {
            regex: "^(?:\\.{1,2}/(?:.*/)?bible(?:/|$)|bible-passage-reference-parser(?:/|$))",
            allowTypeImports: true,
            message: "The Bible's logic is loaded on demand: import(\"../bible\"), or `import type`.",
          },
        ],
      },
    ],
  },
};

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
  ...layerRules,
  bibleOnDemandRules,
  songFileRules,
  {
    // The web view's key/value store is reached through ui/host/storage.ts alone, which wraps
    // every access (a disabled store throws) and tells the user when nothing is kept.
    files: ["ui/**/*.ts", "ui/**/*.tsx"],
    ignores: ["ui/host/storage.ts", "ui/**/*.test.ts", "ui/**/*.test.tsx"],
    rules: {
      "no-restricted-globals": ["error", { name: "localStorage", message: "Use ui/host/storage.ts." }],
      "no-restricted-properties": [
        "error",
        { object: "globalThis", property: "localStorage", message: "Use ui/host/storage.ts." },
        { object: "window", property: "localStorage", message: "Use ui/host/storage.ts." },
      ],
    },
  },
  {
    // Plain JavaScript runs in Node: the benchmark launchers, scripts/ and this file.
    files: ["**/*.js", "**/*.mjs"],
    languageOptions: { globals: globals.node },
  },
);
