import { parseSync } from "rolldown/experimental";
import type { Plugin } from "vite";
import { RUN_PART } from "../../ui/partMarks.ts";
import type { LazyChunks } from "./exact-index.ts";

/** The parts of a chunk's top level that the wrapping moves or keeps. */
interface TopLevel {
  readonly type: string;
  readonly start: number;
  readonly end: number;
  readonly declaration?: { readonly type: string; readonly start: number; readonly id?: { readonly name: string } | null; readonly declarations?: readonly { readonly id: { readonly type: string; readonly name?: string } }[] } | null;
  readonly specifiers?: readonly { readonly local: { readonly name?: string; readonly value?: string }; readonly exported: { readonly name?: string; readonly value?: string } }[];
  readonly source?: unknown;
}

const nameOf = (node: { readonly name?: string; readonly value?: string }) => node.name ?? node.value!;

/** A name that `code` does not hold, for what the wrapping adds. */
function freshName(code: string, stem: string): string {
  let name = stem;
  for (let n = 0; code.includes(name); n++) name = `${stem}${n}`;
  return name;
}

/**
 * Rewrites a part's script so that loading it runs none of its code: its imports stay where they
 * are, and everything else becomes the body of one function, which the script exports as
 * `RUN_PART` in place of its own exports and which returns them, running the body the first time
 * only. ui/parts.ts calls it when something is first read from the part.
 */
export function deferChunk(code: string, fileName: string): string {
  const { program, errors } = parseSync(fileName, code, { sourceType: "module" });
  if (errors.length > 0) throw new Error(`${fileName}: ${errors[0]!.message}`);
  const imports: string[] = [];
  const body: string[] = [];
  const exported: string[] = [];
  for (const node of program.body as unknown as TopLevel[]) {
    const text = code.slice(node.start, node.end);
    if (node.type === "ImportDeclaration") {
      imports.push(text);
    } else if (node.type === "ExportNamedDeclaration" && node.source) {
      throw new Error(`${fileName}: a part's script re-exports another script's names; export them from the part's own module`);
    } else if (node.type === "ExportNamedDeclaration" && node.declaration) {
      const declaration = node.declaration;
      body.push(code.slice(declaration.start, node.end));
      const names = declaration.id ? [declaration.id.name] : (declaration.declarations ?? []).map((each) => each.id.name!);
      for (const name of names) exported.push(`${name}:${name}`);
    } else if (node.type === "ExportNamedDeclaration") {
      for (const { local, exported: as } of node.specifiers ?? []) exported.push(`${JSON.stringify(nameOf(as))}:${nameOf(local)}`);
    } else if (node.type === "ExportDefaultDeclaration" || node.type === "ExportAllDeclaration") {
      throw new Error(`${fileName}: a part's script has ${node.type === "ExportAllDeclaration" ? "an export *" : "a default export"}; give its names instead`);
    } else {
      body.push(text);
    }
  }
  const done = freshName(code, "__part");
  return `${imports.join("")}let ${done};export const ${RUN_PART}=()=>${done}??=(()=>{${body.join("\n")}\nreturn{${exported.join(",")}}})();`;
}

/**
 * Writes each part's script (tools/vite/lazy-chunks.json) by `deferChunk`, so that the page can
 * fetch and compile it once the window is idle and run it at its first use. The song import's
 * worker is built on its own, and stays as it is.
 */
export function deferredPartsPlugin(chunks: LazyChunks): Plugin {
  const parts = new Set(Object.values(chunks));
  return {
    name: "orvanel:deferred-parts",
    apply: "build",
    // Before the minifier, which then shortens what the wrapping adds with the rest.
    renderChunk(code, chunk) {
      if (chunk.isEntry || !chunk.facadeModuleId || !parts.has(chunk.facadeModuleId)) return null;
      return { code: deferChunk(code, chunk.fileName), map: null };
    },
  };
}
