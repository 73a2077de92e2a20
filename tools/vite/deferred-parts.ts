import { posix } from "node:path";
import { parseSync } from "rolldown/experimental";
import type { Plugin } from "vite";
import { RUN_PART } from "../../ui/partMarks.ts";

/** What the rewriting reads of a statement at a script's top level. */
interface TopLevel {
  readonly type: string;
  readonly start: number;
  readonly end: number;
  readonly source?: { readonly value: string } | null;
  readonly declaration?: {
    readonly start: number;
    readonly id?: { readonly name: string } | null;
    readonly declarations?: readonly { readonly id: { readonly name?: string } }[];
  } | null;
  readonly specifiers?: readonly {
    readonly type: string;
    readonly local: Name;
    readonly imported?: Name;
    readonly exported?: Name;
  }[];
}

interface Name {
  readonly name?: string;
  readonly value?: string;
}

const nameOf = (node: Name) => node.name ?? node.value!;
const key = (node: Name) => (node.name !== undefined ? node.name : JSON.stringify(node.value));

/** A name that `code` does not hold, for what the rewriting adds. */
function freshName(code: string, stem: string): string {
  let name = stem;
  for (let n = 0; code.includes(name); n++) name = `${stem}${n}`;
  return name;
}

/**
 * Rewrites a deferred script (a part's, or one holding what parts share) so that loading it runs
 * none of its code. Its imports from the start's script stay where they are; everything else
 * becomes the body of one function, which the script exports as `RUN_PART` in place of its own
 * exports and which runs the body the first time only, returning those exports. An import from
 * another deferred script (`isDeferred` of its specifier) becomes a call of that script's
 * `RUN_PART` at the body's start, so that what a part shares runs with the first part that uses
 * it, and before it, as the modules' order asks.
 */
export function deferChunk(code: string, fileName: string, isDeferred: (specifier: string) => boolean = () => false): string {
  const { program, errors } = parseSync(fileName, code, { sourceType: "module" });
  if (errors.length > 0) throw new Error(`${fileName}: ${errors[0]!.message}`);
  const imports: string[] = [];
  const first: string[] = [];
  const body: string[] = [];
  const exported: string[] = [];
  let runs = 0;
  for (const node of program.body as unknown as TopLevel[]) {
    const text = code.slice(node.start, node.end);
    if (node.type === "ImportDeclaration" && isDeferred(node.source!.value)) {
      const run = freshName(code, `__run${runs++}_`);
      imports.push(`import{${RUN_PART} as ${run}}from${JSON.stringify(node.source!.value)};`);
      const specifiers = node.specifiers ?? [];
      const namespace = specifiers.find((specifier) => specifier.type === "ImportNamespaceSpecifier");
      if (specifiers.some((specifier) => specifier.type === "ImportDefaultSpecifier")) {
        throw new Error(`${fileName}: a default import from ${node.source!.value}, which exports no default`);
      }
      const named = specifiers.filter((specifier) => specifier.type === "ImportSpecifier");
      if (namespace) first.push(`const ${namespace.local.name}=${run}();`);
      if (named.length > 0) first.push(`const{${named.map((specifier) => `${key(specifier.imported!)}:${specifier.local.name}`).join(",")}}=${run}();`);
      if (!namespace && named.length === 0) first.push(`${run}();`);
    } else if (node.type === "ImportDeclaration") {
      imports.push(text);
    } else if (node.type === "ExportNamedDeclaration" && node.source) {
      throw new Error(`${fileName}: a part's script re-exports another script's names; export them from the part's own module`);
    } else if (node.type === "ExportNamedDeclaration" && node.declaration) {
      const declaration = node.declaration;
      body.push(code.slice(declaration.start, node.end));
      const names = declaration.id ? [declaration.id.name] : (declaration.declarations ?? []).map((each) => each.id.name!);
      for (const name of names) exported.push(`${name}:${name}`);
    } else if (node.type === "ExportNamedDeclaration") {
      for (const specifier of node.specifiers ?? []) exported.push(`${key(specifier.exported!)}:${nameOf(specifier.local)}`);
    } else if (node.type === "ExportDefaultDeclaration" || node.type === "ExportAllDeclaration") {
      throw new Error(`${fileName}: a part's script has ${node.type === "ExportAllDeclaration" ? "an export *" : "a default export"}; give its names instead`);
    } else {
      body.push(text);
    }
  }
  const done = freshName(code, "__part");
  return `${imports.join("")}let ${done};export const ${RUN_PART}=()=>${done}??=(()=>{${first.join("")}${body.join("\n")}\nreturn{${exported.join(",")}}})();`;
}

/** The first cycle among `imports` (each deferred script's imports of other deferred scripts), if any. */
export function importCycle(imports: ReadonlyMap<string, readonly string[]>): string[] | undefined {
  const done = new Set<string>();
  const walk = (file: string, path: string[]): string[] | undefined => {
    if (path.includes(file)) return [...path.slice(path.indexOf(file)), file];
    if (done.has(file)) return undefined;
    for (const next of imports.get(file) ?? []) {
      const cycle = walk(next, [...path, file]);
      if (cycle) return cycle;
    }
    done.add(file);
    return undefined;
  };
  for (const file of imports.keys()) {
    const cycle = walk(file, []);
    if (cycle) return cycle;
  }
  return undefined;
}

/**
 * Writes every script of the page's build but the start's by `deferChunk`: the parts, and the
 * scripts of what two parts share. The page fetches and compiles them once the window is idle,
 * and runs each at its first use (ui/parts.ts). The song import's worker is built on its own, and
 * stays as it is.
 */
export function deferredPartsPlugin(): Plugin {
  return {
    name: "orvanel:deferred-parts",
    apply: "build",
    // Before the minifier, which then shortens what the rewriting adds with the rest.
    renderChunk(code, chunk, _options, { chunks }) {
      if (chunk.isEntry) return null;
      const here = posix.dirname(chunk.fileName);
      const isDeferred = (specifier: string) => {
        const target = chunks[posix.join(here, specifier)];
        return target !== undefined && !target.isEntry;
      };
      return { code: deferChunk(code, chunk.fileName, isDeferred), map: null };
    },
    generateBundle(_options, bundle) {
      // A cycle would have each script's first call wait on the other's, for ever.
      const deferred = new Map<string, string[]>();
      for (const chunk of Object.values(bundle)) {
        if (chunk.type === "chunk" && !chunk.isEntry) deferred.set(chunk.fileName, chunk.imports);
      }
      for (const [file, imports] of deferred) deferred.set(file, imports.filter((name) => deferred.has(name)));
      const cycle = importCycle(deferred);
      if (cycle) this.error(`the scripts loaded on demand import each other in a cycle (${cycle.join(" -> ")}); move what they share to a script of its own`);
    },
  };
}
