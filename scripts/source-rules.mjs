// The rules of the source tree that neither the compiler nor the linter sees, checked over the
// files as they stand (ctest runs it as `source_rules`):
//
//   - No include loop in host/. A unit is a header with the source of the same name beside it
//     (core/include/core/x.hpp and core/x.cpp are the unit core/x), and a unit depends on another
//     when any of its files includes the other's header. With #pragma once a loop still compiles,
//     but its units can then be neither understood nor tested one without the other.
//   - The layers hold: core includes nothing of shell/, tools/ or app/ and no GTK, WebKit, GIO or
//     libsoup header; tools sees only the core; the shell nothing of app/ or tools/; the remote's
//     library (host/shell/remote_*) no GTK or WebKit; app/ nothing of tools/. The build's include
//     roots refuse most of these already; this names the rule even where a path would slip past.
//   - No hand-written source file in host/ or ui/ is longer than 500 lines.
//
// Every finding is printed, one a line, and the exit status is 1 when there is any.
//
// Usage: node scripts/source-rules.mjs [REPOSITORY]   (the repository holding this script by default)

import { readdirSync, readFileSync, statSync } from "node:fs";
import { basename, dirname, extname, join } from "node:path";
import { fileURLToPath } from "node:url";

export const MAX_LINES = 500;

const SOURCE_EXTENSIONS = new Set([".c", ".cc", ".cpp", ".h", ".hpp", ".js", ".mjs", ".ts", ".tsx"]);
const CPP_EXTENSIONS = new Set([".c", ".cc", ".cpp", ".h", ".hpp"]);
const HEADER_EXTENSIONS = new Set([".h", ".hpp"]);

/** What each layer of host/ may include of the others. */
const MAY_INCLUDE = {
  core: ["core"],
  tools: ["core", "tools"],
  shell: ["core", "shell"],
  app: ["core", "shell", "app"],
  main: ["core", "shell", "app"],
};

/** System headers a layer may not include, by the start of their path. */
const PLATFORM = ["gtk/", "gdk/", "webkit2/", "jsc/"];
const REFUSED_SYSTEM = {
  core: [...PLATFORM, "gio/", "libsoup/"],
  tools: [...PLATFORM, "gio/", "libsoup/"],
  remote: PLATFORM,
};

/** The relative paths (with "/") of the files below `folder` whose extension is in `extensions`. */
function filesBelow(root, folder, extensions) {
  const found = [];
  const walk = (dir) => {
    let entries;
    try {
      entries = readdirSync(join(root, dir), { withFileTypes: true });
    } catch {
      return;
    }
    for (const entry of entries) {
      const path = dir === "" ? entry.name : `${dir}/${entry.name}`;
      if (entry.isDirectory()) walk(path);
      else if (entry.isFile() && extensions.has(extname(entry.name))) found.push(path);
    }
  };
  walk(folder);
  return found.sort();
}

/** The layer of a file of host/: its first folder, or "main" for what sits above the layers. */
function layerOf(path) {
  const [, first] = path.split("/");
  return first in MAY_INCLUDE && first !== "main" ? first : "main";
}

/**
 * The unit of a file of host/: its layer and its name without the extension, so that a header
 * under an include root (host/core/include/core/x.hpp) and its source (host/core/x.cpp) are one.
 */
function unitOf(path) {
  return `${layerOf(path)}/${basename(path, extname(path))}`;
}

/** Each `#include` of a C++ file: the name, whether it is quoted, and its line. */
function includesOf(text) {
  const found = [];
  text.split("\n").forEach((line, index) => {
    const match = /^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)/.exec(line);
    if (match) found.push({ name: match[1] ?? match[2] ?? "", quoted: match[1] !== undefined, line: index + 1 });
  });
  return found;
}

/** The include roots of host/: each layer's exported root, and the shell's own folder. */
function includeRoots(root) {
  const roots = ["host/shell"];
  for (const layer of Object.keys(MAY_INCLUDE)) {
    const dir = `host/${layer}/include`;
    if (isDirectory(join(root, dir))) roots.push(dir);
  }
  return roots;
}

function isDirectory(path) {
  try {
    return statSync(path).isDirectory();
  } catch {
    return false;
  }
}

function isFile(path) {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

/** The file of host/ a quoted include names, looked for beside the includer, then in each root. */
function resolve(root, roots, from, name) {
  for (const dir of [dirname(from), ...roots]) {
    const candidate = `${dir}/${name}`.split("/").filter((part) => part !== ".").join("/");
    if (isFile(join(root, candidate))) return candidate;
  }
  return undefined;
}

/** Tarjan's strongly connected components of `graph` (unit -> Map(unit -> edge)). */
function components(graph) {
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const found = [];
  let next = 0;
  const visit = (unit) => {
    index.set(unit, next);
    low.set(unit, next);
    next++;
    stack.push(unit);
    onStack.add(unit);
    for (const other of graph.get(unit)?.keys() ?? []) {
      if (!index.has(other)) {
        visit(other);
        low.set(unit, Math.min(low.get(unit), low.get(other)));
      } else if (onStack.has(other)) {
        low.set(unit, Math.min(low.get(unit), index.get(other)));
      }
    }
    if (low.get(unit) === index.get(unit)) {
      const component = [];
      let member;
      do {
        member = stack.pop();
        onStack.delete(member);
        component.push(member);
      } while (member !== unit);
      found.push(component);
    }
  };
  for (const unit of [...graph.keys()].sort()) if (!index.has(unit)) visit(unit);
  return found;
}

/** One loop through `start` inside `members`, as the list of edges that close it. */
function loopThrough(graph, members, start) {
  const inside = new Set(members);
  const cameFrom = new Map([[start, undefined]]);
  const queue = [start];
  while (queue.length > 0) {
    const unit = queue.shift();
    for (const [other, edge] of graph.get(unit) ?? []) {
      if (!inside.has(other)) continue;
      if (other === start) {
        const edges = [edge];
        for (let at = unit; at !== start; at = cameFrom.get(at).from) edges.unshift(cameFrom.get(at));
        return edges;
      }
      if (!cameFrom.has(other)) {
        cameFrom.set(other, edge);
        queue.push(other);
      }
    }
  }
  return [];
}

/**
 * Checks the tree at `root` and returns its findings, each a line for people, grouped: include
 * loops, layer violations, then files over MAX_LINES lines.
 */
export function checkSources(root) {
  const loops = [];
  const layers = [];
  const long = [];

  const roots = includeRoots(root);
  const graph = new Map();
  for (const path of filesBelow(root, "host", CPP_EXTENSIONS)) {
    const from = unitOf(path);
    if (!graph.has(from)) graph.set(from, new Map());
    const layer = layerOf(path);
    const refused = [
      ...(REFUSED_SYSTEM[layer] ?? []),
      ...(layer === "shell" && basename(path).startsWith("remote_") ? REFUSED_SYSTEM.remote : []),
    ];
    for (const include of includesOf(readFileSync(join(root, path), "utf8"))) {
      const where = `${path}:${include.line}`;
      const target = include.quoted ? resolve(root, roots, path, include.name) : undefined;
      if (target === undefined) {
        const system = refused.find((start) => include.name.startsWith(start));
        if (system !== undefined) layers.push(`layer: ${where} includes <${include.name}>, which ${layer === "shell" ? "the remote's library" : `host/${layer}`} may not see`);
        continue;
      }
      const targetLayer = layerOf(target);
      if (!MAY_INCLUDE[layer].includes(targetLayer)) {
        layers.push(`layer: ${where} includes ${include.name} (host/${targetLayer}), which host/${layer} may not see`);
      }
      const to = unitOf(target);
      // A unit's own header is no loop; only a header names another unit.
      if (to !== from && HEADER_EXTENSIONS.has(extname(target)) && !graph.get(from).has(to)) {
        graph.get(from).set(to, { from, to, where, name: include.name });
      }
    }
  }
  for (const members of components(graph)) {
    if (members.length < 2) continue;
    const start = [...members].sort()[0];
    const edges = loopThrough(graph, members, start);
    const path = [start, ...edges.map((edge) => edge.to)].join(" -> ");
    const inside = new Set(members);
    // Every include between two units of the loop: cutting any one of these may be what breaks it.
    const within = [...members]
      .sort()
      .flatMap((unit) => [...(graph.get(unit)?.values() ?? [])].filter((edge) => inside.has(edge.to)))
      .map((edge) => `\n    ${edge.where} includes ${edge.name}`)
      .join("");
    loops.push(`include loop: ${path} (${members.length} units: ${[...members].sort().join(", ")}); the includes within it:${within}`);
  }

  for (const folder of ["host", "ui"]) {
    for (const path of filesBelow(root, folder, SOURCE_EXTENSIONS)) {
      const text = readFileSync(join(root, path), "utf8");
      const lines = text.length === 0 ? 0 : text.split("\n").length - (text.endsWith("\n") ? 1 : 0);
      if (lines > MAX_LINES) long.push(`too long: ${path} has ${lines} lines (at most ${MAX_LINES})`);
    }
  }
  return [...loops, ...layers, ...long];
}

if (process.argv[1] !== undefined && fileURLToPath(import.meta.url) === process.argv[1]) {
  const root = process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), "..");
  const findings = checkSources(root);
  for (const finding of findings) console.log(finding);
  if (findings.length > 0) {
    console.log(`source rules: ${findings.length} finding${findings.length === 1 ? "" : "s"}`);
    process.exit(1);
  }
  console.log(`source rules: no include loop, the layers hold, no source file over ${MAX_LINES} lines`);
}
