// The licences of what ends up in the built document. The document is compiled into the
// executable, which is MIT: no module of a GPL-family package may be in it (GPL and AGPL, and
// LGPL too, since a library inside a bundle inside an executable cannot be swapped by the user as
// the LGPL requires). Every chunk counts, lazily loaded ones included: a module the page loads
// only when asked is shipped all the same.

import { existsSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { build, type Plugin } from "vite";

export interface BundledPackage {
  readonly name: string;
  readonly version: string;
  /** The package's licence as its package.json gives it; "" when it gives none. */
  readonly licence: string;
  /** Its folder, relative to the repository. */
  readonly folder: string;
  /** How many of the bundle's files come from it. */
  readonly files: number;
}

/** Why `expression` (an SPDX licence expression) may not be shipped, or undefined when it may. */
export function licenceProblem(expression: string): string | undefined {
  const text = expression.trim();
  if (text === "") return "no licence given";
  if (/^(?:UNLICENSED|SEE LICEN[CS]E IN\b)/i.test(text)) return `"${text}" names no licence this check can read`;
  let allowed: boolean;
  try {
    allowed = new Expression(text).allowed();
  } catch {
    return `"${text}" is no licence expression this check can read`;
  }
  return allowed ? undefined : `${text}: a GPL-family licence, which the MIT program may not bundle`;
}

// GPL, AGPL and LGPL in any version ("GPL-2.0-only", "LGPL-2.1+", "AGPL-3.0-or-later", "GPLv3").
const COPYLEFT = /^(?:A|L)?GPL/i;

/** An SPDX expression read for one question: whether some choice of its licences avoids GPL. */
class Expression {
  private readonly tokens: string[];
  private at = 0;

  constructor(text: string) {
    this.tokens = text.replace(/[()]/g, " $& ").split(/\s+/).filter(Boolean);
  }

  allowed(): boolean {
    const result = this.or();
    if (this.at !== this.tokens.length) throw new Error("trailing tokens");
    return result;
  }

  private or(): boolean {
    let result = this.and();
    while (this.peek() === "OR") {
      this.at++;
      // Either side may be chosen.
      result = this.and() || result;
    }
    return result;
  }

  private and(): boolean {
    let result = this.term();
    while (this.peek() === "AND") {
      this.at++;
      // Both apply.
      result = this.term() && result;
    }
    return result;
  }

  private term(): boolean {
    const token = this.tokens[this.at++];
    if (token === undefined || token === ")" || token === "AND" || token === "OR") throw new Error("a licence expected");
    let result: boolean;
    if (token === "(") {
      result = this.or();
      if (this.tokens[this.at++] !== ")") throw new Error("unclosed parenthesis");
    } else {
      result = !COPYLEFT.test(token);
    }
    if (this.peek() === "WITH") {
      // An exception widens what a GPL allows but leaves it a GPL.
      this.at += 2;
    }
    return result;
  }

  private peek(): string | undefined {
    return this.tokens[this.at]?.toUpperCase();
  }
}

interface PackageJson {
  name?: unknown;
  version?: unknown;
  license?: unknown;
  licenses?: unknown;
}

/** The package.json's licence as one expression; the old `licenses` list as alternatives. */
function licenceOf(json: PackageJson): string {
  if (typeof json.license === "string") return json.license;
  const typeOf = (entry: unknown): string =>
    typeof entry === "object" && entry !== null && "type" in entry && typeof entry.type === "string" ? entry.type : "";
  if (typeOf(json.license) !== "") return typeOf(json.license);
  if (Array.isArray(json.licenses)) return json.licenses.map(typeOf).filter(Boolean).join(" OR ");
  return "";
}

/**
 * The packages `files` (module ids and source files of a build) come from: for a file under
 * node_modules, the package folder there; for any other, the nearest package.json above it that
 * names a package. (Packages keep package.json files of their own in sub-folders, such as
 * preact/hooks, which are no packages.) Ids of virtual modules ("\0…") have no file and are passed
 * over; a file no package.json claims is listed in `unclaimed`.
 */
export function packagesOf(files: Iterable<string>, root: string): { packages: BundledPackage[]; unclaimed: string[] } {
  const byFolder = new Map<string, (BundledPackage & { files: number }) | null>();
  const packages = new Map<string, BundledPackage & { files: number }>();
  const unclaimed: string[] = [];
  const owner = (folder: string): (BundledPackage & { files: number }) | null => {
    const known = byFolder.get(folder);
    if (known !== undefined) return known;
    let found: (BundledPackage & { files: number }) | null = null;
    const manifest = join(folder, "package.json");
    if (existsSync(manifest)) {
      const json = JSON.parse(readFileSync(manifest, "utf8")) as PackageJson;
      if (typeof json.name === "string") {
        found = {
          name: json.name,
          version: typeof json.version === "string" ? json.version : "",
          licence: licenceOf(json),
          folder: relative(root, folder) || ".",
          files: 0,
        };
      }
    }
    if (found === null && dirname(folder) !== folder) found = owner(dirname(folder));
    byFolder.set(folder, found);
    return found;
  };
  for (const id of files) {
    if (id.startsWith("\0")) continue;
    const file = id.replace(/[?#].*$/, "");
    const installed = /^(.*[\\/]node_modules[\\/](?:@[^\\/]+[\\/])?[^\\/]+)[\\/]/.exec(file)?.[1];
    const found = existsSync(file) ? owner(installed ?? dirname(file)) : null;
    if (found === null) {
      unclaimed.push(file);
      continue;
    }
    const key = `${found.name}@${found.version} ${found.folder}`;
    const counted = packages.get(key) ?? found;
    counted.files++;
    packages.set(key, counted);
  }
  return { packages: [...packages.values()].sort((a, b) => a.name.localeCompare(b.name)), unclaimed };
}

/** One line per package and licence, and one per problem; no problem means the bundle may ship. */
export function licenceReport(files: Iterable<string>, root: string): { lines: string[]; problems: string[] } {
  const { packages, unclaimed } = packagesOf(files, root);
  const lines = packages.map(({ name, version, licence, files: count }) => `${name}@${version}: ${licence || "(none)"} (${count} ${count === 1 ? "file" : "files"})`);
  const problems = packages.flatMap(({ name, version, licence, folder }) => {
    const problem = licenceProblem(licence);
    return problem === undefined ? [] : [`${name}@${version} (${folder}): ${problem}`];
  });
  problems.push(...unclaimed.map((file) => `${relative(root, file)}: no package.json claims it, so its licence is unknown`));
  return { lines, problems };
}

/**
 * Builds the document with `configFile` (or, with none, the page at `root`) into no folder at
 * all and returns every file that went
 * into it: the modules of every chunk, entry and lazily loaded alike, and the sources of every
 * asset (stylesheets, fonts, images).
 */
export async function bundledFiles(configFile: string | false, root?: string): Promise<string[]> {
  const files = new Set<string>();
  let sourceRoot = "";
  const collect: Plugin = {
    name: "orvanel:bundled-files",
    enforce: "post",
    configResolved(config) {
      sourceRoot = config.root;
    },
    // Stylesheets are taken out of the chunks, into one file of their own.
    transform(_code, id) {
      if (/\.css(?:$|\?)/.test(id)) files.add(id);
    },
    generateBundle(_options, bundle) {
      for (const output of Object.values(bundle)) {
        if (output.type === "chunk") {
          for (const id of output.moduleIds) files.add(id);
        } else {
          for (const name of output.originalFileNames) files.add(resolve(sourceRoot, name));
        }
      }
    },
  };
  await build({
    configFile,
    ...(root === undefined ? {} : { root }),
    logLevel: "silent",
    plugins: [collect],
    build: { write: false },
  });
  return [...files];
}
