// No import circle among the document's modules. The layers (layers.test.ts) keep a lower folder
// from importing a higher one, but two modules of one folder may still import each other, and a
// circle decides which of them runs first by whichever is imported first from outside: a constant
// read at the top of the other is then undefined. A type-only import counts too, since the two
// modules are then one topic that reads as two. The installed ESLint has no rule for circles, so
// this walks the imports itself, with TypeScript's own reading of a file's imports.
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import ts from "typescript";
import { describe, expect, it } from "vitest";

const here = fileURLToPath(new URL(".", import.meta.url));

/** The relative specifiers of `text`: imports, type imports, re-exports and dynamic imports. */
function relativeImports(text: string): string[] {
  return ts
    .preProcessFile(text, true, true)
    .importedFiles.map((file) => file.fileName)
    .filter((name) => name.startsWith("./") || name.startsWith("../"));
}

/**
 * A module's file as Vite and TypeScript find it: the path itself, with `.ts` or `.tsx`, or its
 * folder's index; a query for Vite ("./importWorker.ts?worker&url") still names that module.
 */
function resolveModule(from: string, specifier: string, exists: (path: string) => boolean): string | undefined {
  const base = resolve(dirname(from), specifier.replace(/\?.*$/, ""));
  const candidates = [base, `${base}.ts`, `${base}.tsx`, join(base, "index.ts"), join(base, "index.tsx")];
  return candidates.find((path) => /\.tsx?$/.test(path) && exists(path));
}

/**
 * The circles of a graph of modules, each as the path that closes it ("a → b → a"), starting at
 * its first module in sort order so that one circle is reported once. Every circle has an edge
 * back to a module still on the walk's path, so an empty answer means that there is none.
 */
function importCircles(graph: ReadonlyMap<string, readonly string[]>): string[] {
  const onPath: string[] = [];
  const done = new Set<string>();
  const found = new Set<string>();
  const visit = (module: string) => {
    onPath.push(module);
    for (const next of graph.get(module) ?? []) {
      const at = onPath.indexOf(next);
      if (at >= 0) {
        const circle = onPath.slice(at);
        const first = circle.indexOf([...circle].sort()[0]!);
        const turned = [...circle.slice(first), ...circle.slice(0, first)];
        found.add([...turned, turned[0]].join(" → "));
      } else if (!done.has(next)) visit(next);
    }
    onPath.pop();
    done.add(module);
  };
  for (const module of [...graph.keys()].sort()) if (!done.has(module)) visit(module);
  return [...found].sort();
}

describe("the walk of the imports", () => {
  it.each<[string, string, string[]]>([
    ["a value import", 'import { a } from "./a";', ["./a"]],
    ["a type-only import", 'import type { A } from "../catalogue/own";', ["../catalogue/own"]],
    ["a re-export", 'export { a } from "./a";\nexport * from "./b";', ["./a", "./b"]],
    ["a dynamic import", 'const { importFiles } = await import("./importer");', ["./importer"]],
    ["a stylesheet", 'import "./styles.css";', ["./styles.css"]],
    ["a package, and an import in a comment", 'import { h } from "preact";\n// import { b } from "./b";', []],
  ])("reads %s", (_name, text, expected) => {
    expect(relativeImports(text)).toEqual(expected);
  });

  it.each<[string, Record<string, string[]>, string[]]>([
    ["a chain", { a: ["b"], b: ["c"], c: [] }, []],
    ["a diamond", { a: ["b", "c"], b: ["d"], c: ["d"], d: [] }, []],
    ["two modules that import each other", { own: ["records"], records: ["own"] }, ["own → records → own"]],
    ["a circle of three, entered from outside", { shell: ["c"], a: ["b"], b: ["c"], c: ["a"] }, ["a → b → c → a"]],
    ["a module that imports itself", { a: ["a"] }, ["a → a"]],
    ["two circles", { a: ["b"], b: ["a", "c"], c: ["d"], d: ["c"] }, ["a → b → a", "c → d → c"]],
  ])("finds the circles of %s", (_name, graph, expected) => {
    expect(importCircles(new Map(Object.entries(graph)))).toEqual(expected);
  });
});

describe("the document's modules", () => {
  const modules = readdirSync(here, { recursive: true, encoding: "utf8" })
    .filter((path) => /\.tsx?$/.test(path) && !path.endsWith(".d.ts"))
    .map((path) => join(here, path));
  const known = new Set(modules);
  const unresolved: string[] = [];
  const graph = new Map(
    modules.map((module) => {
      const targets = relativeImports(readFileSync(module, "utf8")).flatMap((specifier) => {
        const target = resolveModule(module, specifier, existsSync);
        const inside = !relative(here, resolve(dirname(module), specifier.replace(/\?.*$/, ""))).startsWith("..");
        // Stylesheets, images and the modules outside ui/ (corpus-form/, song-files/) are no part of a circle here.
        if (target === undefined && inside && !/\.(css|png|svg|woff2)$/.test(specifier)) unresolved.push(`${relative(here, module)}: ${specifier}`);
        return target !== undefined && known.has(target) ? [relative(here, target)] : [];
      });
      return [relative(here, module), targets] as const;
    }),
  );

  it("are all found by the walk, so that no import escapes it", () => {
    expect(unresolved).toEqual([]);
    expect(graph.get("views/Shell.tsx")).toContain("catalogue/index.ts");
  });

  it("import one another without a circle", () => {
    expect(importCircles(graph)).toEqual([]);
  });
});
