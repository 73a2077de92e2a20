import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import type { Plugin } from "vite";
import { deferredPartsPlugin } from "./deferred-parts.ts";

/** Name of the page in the build output; the main window opens it by this name. */
const PAGE = "index.html";

/**
 * The scripts the page loads after its start: each chunk's name (its file is
 * `assets/<name>-<8 characters>.js`) and the absolute path of the module whose `import()` makes
 * it. The host embeds exactly these beside the start's documents.
 */
export type LazyChunks = Readonly<Record<string, string>>;

/** The build's list (tools/vite/lazy-chunks.json, which CMake reads too), its paths made absolute. */
export function lazyChunks(): LazyChunks {
  const repo = resolve(import.meta.dirname, "../..");
  const listed = (JSON.parse(readFileSync(resolve(import.meta.dirname, "lazy-chunks.json"), "utf8")) as { chunks: { name: string; module: string }[] }).chunks;
  return Object.fromEntries(listed.map(({ name, module }) => [name, resolve(repo, module)]));
}

/** Whether `fileName` is `assets/<name>-<8 characters>.js`. */
function isChunkOf(name: string, fileName: string): boolean {
  return new RegExp(`^assets/${name}-[A-Za-z0-9_-]{8}\\.js$`).test(fileName);
}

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
export function findPageDocuments(bundle: Record<string, BundleEntry>, chunkNames: readonly string[] = Object.keys(lazyChunks())): PageDocuments {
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
  // The scripts the page loads later, each one of the list's once: parts the start has no use for,
  // as chunks the page imports or as a worker's script (which the bundle holds as an asset).
  const lazy = [...chunks.filter((chunk) => !chunk.isEntry), ...entries.filter((entry) => entry.type === "asset" && entry.fileName.endsWith(".js"))];
  const extra = lazy.filter((chunk, i) => {
    const name = chunkNames.find((listed) => isChunkOf(listed, chunk.fileName));
    return name === undefined || lazy.slice(0, i).some((earlier) => isChunkOf(name, earlier.fileName));
  });
  if (extra.length > 0) {
    problems.push(`extra script chunks (${names(extra)})`);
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

/** What the build tells of a chunk it is naming. */
interface ChunkInfo {
  readonly facadeModuleId: string | null;
  readonly moduleIds: readonly string[];
}

/**
 * The file name of a chunk split off the entry: the listed name of the module whose `import()`
 * makes it, or, for the code that two parts share and the start does not (which the bundler puts
 * in a chunk of its own), the listed name of a module in it. Any other split stops the build with
 * what it holds, since the host would not embed its file.
 */
export function lazyChunkFileName(chunk: ChunkInfo, chunks: LazyChunks): string {
  const name = Object.keys(chunks).find((listed) =>
    chunk.facadeModuleId === null ? chunk.moduleIds.includes(chunks[listed]!) : chunks[listed] === chunk.facadeModuleId,
  );
  // Rolldown names its runtime's chunk even when it ends up empty and is never written: the
  // bundle's check (findPageDocuments) still refuses any chunk that is.
  if (name === undefined && chunk.facadeModuleId === null && chunk.moduleIds.length === 0) return "assets/empty-[hash].js";
  if (name === undefined) {
    if (chunk.facadeModuleId !== null) throw new Error(`${chunk.facadeModuleId} is loaded on demand but is no chunk of tools/vite/lazy-chunks.json`);
    throw new Error(
      `code shared by parts loaded on demand and not by the start (${chunk.moduleIds.join(", ")}) is in no chunk of tools/vite/lazy-chunks.json: ` +
        "name one of its modules there, as a chunk of its own, or keep the code to one part or give it to the start's",
    );
  }
  return `assets/${name}-[hash].js`;
}

/**
 * Makes the build write exactly the documents the host embeds: the page, one module script, one
 * stylesheet, the logo and the fonts, and one script for each entry of the list of parts loaded
 * on demand (the song import's worker, the Bible section, the editor, ...), each part's written
 * so that loading it runs nothing of it (tools/vite/deferred-parts.ts). It turns off what would add files or inline the logo
 * (the module-preload polyfill, source maps, asset inlining), then replaces the page Vite wrote
 * with the three-line page, named from the bundle's real file names.
 */
export function exactIndexPlugin(chunks: LazyChunks = lazyChunks()): Plugin[] {
  const plugin: Plugin = {
    name: "orvanel:exact-index",
    apply: "build",
    enforce: "pre",
    // Vite wraps every dynamic import in its preloading helper even with nothing to preload; the
    // helper's 2 KB in the start script would only call the import.
    load: {
      filter: { id: /^\0vite\/preload-helper\.js$/ },
      handler: () => "export const __vitePreload = (load) => load();\n",
    },
    config: () => ({
      build: {
        assetsInlineLimit: 0,
        sourcemap: false,
        manifest: false,
        ssrManifest: false,
        // The page fetches its parts itself once the window is idle (ui/parts.ts): Vite's
        // preloading of a chunk's imports has nothing to do (its helper: `load` below).
        modulePreload: false,
        rolldownOptions: {
          // Each dynamic import of a listed module is a chunk of its name beside the entry.
          output: { chunkFileNames: (chunk: ChunkInfo) => lazyChunkFileName(chunk, chunks) },
        },
      },
      // A worker is built on its own, whole, under its part's name: the song import's worker.
      worker: {
        format: "es" as const,
        rolldownOptions: {
          output: {
            entryFileNames: (chunk: ChunkInfo) => lazyChunkFileName(chunk, chunks),
            chunkFileNames: (chunk: ChunkInfo) => lazyChunkFileName(chunk, chunks),
          },
        },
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
          page.source = renderPage(findPageDocuments(bundle, Object.keys(chunks)));
        } catch (error) {
          this.error((error as Error).message);
        }
      },
    },
  };
  return [plugin, deferredPartsPlugin()];
}
