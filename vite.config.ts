/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import { corpusPlugin } from "./tools/vite/corpus.ts";
import { exactIndexPlugin } from "./tools/vite/exact-index.ts";
import { iconsPlugin } from "./tools/vite/icons.ts";
import { protocolPlugin } from "./tools/vite/protocol.ts";

// The bundle is four documents that the host embeds verbatim; see tools/vite/*.
export default defineConfig({
  root: "ui",
  publicDir: false,
  plugins: [protocolPlugin(), corpusPlugin(), exactIndexPlugin(), iconsPlugin()],
  build: {
    outDir: "../dist",
    emptyOutDir: true,
  },
  test: {
    projects: [
      {
        extends: true,
        test: {
          name: "unit",
          root: ".",
          include: ["ui/**/*.test.ts", "ui/**/*.test.tsx", "corpus-form/**/*.test.ts", "protocol/**/*.test.ts", "song-files/**/*.test.ts", "tools/**/*.test.ts", "scripts/**/*.test.ts"],
        },
      },
      {
        test: {
          name: "browser",
          root: ".",
          include: ["tests/browser/**/*.test.ts"],
          testTimeout: 60_000,
          hookTimeout: 60_000,
          fileParallelism: false,
        },
      },
      {
        test: {
          name: "window",
          root: ".",
          include: ["tests/window/**/*.test.ts"],
          testTimeout: 120_000,
          hookTimeout: 120_000,
          fileParallelism: false,
        },
      },
    ],
  },
});
