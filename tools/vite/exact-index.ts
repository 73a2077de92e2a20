import type { Plugin } from "vite";

/** Name of the page in the build output; the main window opens it by this name. */
const PAGE = "index.html";

/** The name of the one script loaded after the start, the song import's (its worker). */
const LAZY_CHUNK = /^assets\/import-[A-Za-z0-9_-]{8}\.js$/;

/** The parts of an output bundle entry that the page is written from. */
export interface BundleEntry {
  type: "chunk" | "asset";
  fileName: string;
  isEntry?: boolean;
}

/** The script and stylesheet that the page has to name, as paths from the bundle's root. */
export interface PageDocuments {
  script: string;
  stylesheet: string;
}

/**
 * Writes the page: three lines, no doctype and no html/head/body, so the web view parses it in
 * quirks mode. The last line ends in CR LF while the others end in LF; the host embeds these bytes
 * verbatim, so the line endings are part of what the page is.
 */
export function renderPage({ script, stylesheet }: PageDocuments): string {
  return (
    `<script type="module" crossorigin src="/${script}"></script>\n` +
    `<link rel="stylesheet" crossorigin href="/${stylesheet}">\n` +
    `<div id="root"></div>\r\n`
  );
}

/**
 * Finds the one entry script and the one stylesheet of a bundle. Anything else would leave the
 * page naming a document the host does not embed (or missing one it does), so it is an error
 * rather than something to guess around.
 */
export function findPageDocuments(bundle: Record<string, BundleEntry>): PageDocuments {
  const entries = Object.values(bundle);
  const chunks = entries.filter((entry) => entry.type === "chunk");
  const scripts = chunks.filter((chunk) => chunk.isEntry);
  const stylesheets = entries.filter(
    (entry) => entry.type === "asset" && entry.fileName.endsWith(".css"),
  );

  const problems: string[] = [];
  if (scripts.length !== 1) {
    problems.push(`${scripts.length} entry scripts (${names(scripts)})`);
  }
  // The one script the page loads later: the song import, which the start has no use for, as a
  // chunk the page imports or as a worker's script (which the bundle holds as an asset).
  const lazy = [...chunks.filter((chunk) => !chunk.isEntry), ...entries.filter((entry) => entry.type === "asset" && entry.fileName.endsWith(".js"))];
  if (lazy.length > 1 || lazy.some((chunk) => !LAZY_CHUNK.test(chunk.fileName))) {
    problems.push(`extra script chunks (${names(lazy)})`);
  }
  if (stylesheets.length !== 1) {
    problems.push(`${stylesheets.length} stylesheets (${names(stylesheets)})`);
  }
  if (problems.length > 0) {
    throw new Error(
      `${PAGE} needs exactly one entry script and one stylesheet, but the bundle has ` +
        problems.join(" and "),
    );
  }
  return { script: scripts[0]!.fileName, stylesheet: stylesheets[0]!.fileName };
}

function names(entries: BundleEntry[]): string {
  return entries.length === 0 ? "none" : entries.map((entry) => entry.fileName).join(", ");
}

/**
 * Makes the build write exactly the documents the host embeds: the page, one module script, one
 * stylesheet, the logo and the fonts, and the one script the page loads later (the song import's
 * worker, or a chunk it imports).
 * It turns off what would add files or inline the logo (the module-preload polyfill, source maps,
 * asset inlining), then replaces the page
 * Vite wrote with the three-line page, named from the bundle's real file names.
 */
export function exactIndexPlugin(): Plugin {
  return {
    name: "orvanel:exact-index",
    apply: "build",
    config: () => ({
      build: {
        assetsInlineLimit: 0,
        sourcemap: false,
        manifest: false,
        ssrManifest: false,
        modulePreload: { polyfill: false },
        // A dynamic import is the one chunk beside the entry (the song import); anything
        // shared stays in the entry, so that no third script appears.
        rolldownOptions: { output: { chunkFileNames: "assets/import-[hash].js" } },
      },
      // A worker is built on its own, whole, under the same name: the song import's worker.
      worker: {
        format: "es" as const,
        rolldownOptions: { output: { entryFileNames: "assets/import-[hash].js", chunkFileNames: "assets/import-[hash].js" } },
      },
    }),
    generateBundle: {
      order: "post",
      handler(_options, bundle) {
        const page = bundle[PAGE];
        if (!page || page.type !== "asset") {
          this.error(`the bundle has no ${PAGE} to rewrite`);
        }
        try {
          page.source = renderPage(findPageDocuments(bundle));
        } catch (error) {
          this.error((error as Error).message);
        }
      },
    },
  };
}
