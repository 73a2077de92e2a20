/**
 * Serves the built document (dist/) on loopback, the way the host serves it from memory: the
 * documents and font faces by path with their content types, and the page for any path that names none.
 */
import { existsSync, readFileSync, readdirSync, statSync } from "node:fs";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { dirname, extname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const distDir = resolve(dirname(fileURLToPath(import.meta.url)), "../../dist");

const CONTENT_TYPES: Readonly<Record<string, string>> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".woff2": "font/woff2",
};

function readDist(dir: string): Map<string, Buffer> {
  const files = new Map<string, Buffer>();
  const walk = (folder: string): void => {
    for (const name of readdirSync(folder)) {
      const path = join(folder, name);
      if (statSync(path).isDirectory()) walk(path);
      else files.set(`/${relative(dir, path)}`, readFileSync(path));
    }
  };
  walk(dir);
  return files;
}

export interface DistServer {
  /** The origin, e.g. "http://127.0.0.1:41234", whose "/" is the page. */
  readonly origin: string;
  close(): Promise<void>;
}

/** Starts a server of `dir` (by default the repository's dist/) on a free loopback port. */
export async function serveDist(dir = distDir): Promise<DistServer> {
  if (!existsSync(join(dir, "index.html"))) {
    throw new Error(`${dir}/index.html not found: build the document first with \`make build\``);
  }
  const files = readDist(dir);
  const page = files.get("/index.html")!;
  const server: Server = createServer((request, response) => {
    const path = new URL(request.url ?? "/", "http://localhost").pathname;
    const body = files.get(path);
    response.writeHead(200, {
      "content-type": body ? (CONTENT_TYPES[extname(path)] ?? "application/octet-stream") : CONTENT_TYPES[".html"],
      "cache-control": "no-store",
    });
    response.end(body ?? page);
  });
  await new Promise<void>((ready) => server.listen(0, "127.0.0.1", ready));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise<void>((done) => server.close(() => done())),
  };
}
