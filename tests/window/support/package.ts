/** The Debian package of the current build, made with CPack and unpacked as dpkg would install it. */
import { execFile } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { repoRoot } from "./app";

const run = promisify(execFile);

export interface InstalledPackage {
  /** The folder the package was unpacked into: it holds `usr/`. */
  root: string;
  /** The key=value lines of the installed desktop entry's main group. */
  desktopEntry: Map<string, string>;
  remove(): void;
}

/**
 * Builds the package from build/ into a temporary folder (the files a `make package` would hold)
 * and unpacks it there with `dpkg -x`.
 */
export async function installPackage(): Promise<InstalledPackage> {
  const config = join(repoRoot, "build/CPackConfig.cmake");
  if (!existsSync(config)) throw new Error(`${config} not found: configure and build first with \`make build\``);
  const folder = mkdtempSync(join(tmpdir(), "orvanel-package-"));
  try {
    await run("cpack", ["--config", config, "-B", folder]);
    const deb = join(folder, "orvanel_0.1.0_amd64.deb");
    if (!existsSync(deb)) throw new Error(`cpack wrote no ${deb}`);
    const root = join(folder, "root");
    await run("dpkg", ["-x", deb, root]);
    const entry = readFileSync(join(root, "usr/share/applications/org.orvanel.Orvanel.desktop"), "utf8");
    const desktopEntry = new Map(
      entry.split("\n").flatMap((line) => {
        const match = /^([A-Za-z]+)=(.*)$/.exec(line);
        return match?.[1] && match[2] !== undefined ? [[match[1], match[2]] as const] : [];
      }),
    );
    return { root, desktopEntry, remove: () => rmSync(folder, { recursive: true, force: true }) };
  } catch (error) {
    rmSync(folder, { recursive: true, force: true });
    throw error;
  }
}

/** The sizes of the images in a _NET_WM_ICON value: width, height, then width × height pixels, repeated. */
export function iconImageSizes(values: number[]): string[] {
  const sizes: string[] = [];
  for (let at = 0; at + 1 < values.length; ) {
    const width = values[at] ?? 0;
    const height = values[at + 1] ?? 0;
    sizes.push(`${width}x${height}`);
    at += 2 + width * height;
  }
  return sizes;
}
