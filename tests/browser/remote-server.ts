/**
 * A stand-in for the laptop's remote server, for the phone's and tablet's pages in Chromium: it
 * serves dist/remote/ as the host does (the pages by route, the assets, the pages' own
 * Content-Security-Policy), answers the pairing's POSTs from a pairing the test sets, and speaks
 * the WebSocket's messages through `ws`, beats included. The test plays the operator and the
 * network: it accepts the waiting phone, relays a state, drops the link, lets it go silent, or
 * revokes the device. Like the host, it sends a browser with no device's cookie from the stream
 * page to its pairing (`/pair?stream`), and lets it back once paired.
 *
 *   const laptop = await serveRemote();
 *   laptop.pairing = { secret: SECRET, code: "048213", role: "palco" };
 *   await page.goto(`${laptop.origin}/pair#${SECRET}`);
 */
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join } from "node:path";
import type { Duplex } from "node:stream";
import { WebSocketServer, type WebSocket } from "ws";
import { distDir } from "./server";

const REMOTE_DIR = join(distDir, "remote");

const CONTENT_TYPES: Readonly<Record<string, string>> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".woff2": "font/woff2",
};

export interface Pairing {
  secret: string;
  code: string;
  role: "comando" | "palco" | "transmissao";
}

export interface RemoteServer {
  readonly origin: string;
  /** The pairing running on the laptop, or null. */
  pairing: Pairing | null;
  /** Every POST body and WebSocket text frame the pages sent (beats apart), with the Origin each came with. */
  readonly posts: { path: string; origin: string | undefined; body: unknown }[];
  readonly frames: unknown[];
  /** The beats the pages sent. */
  beats(): number;
  /**
   * The link goes silent, as a Wi-Fi that went away: no beats, nothing delivered either way, no
   * close, and a new connection hangs. What a page sends meanwhile waits, as it would in its
   * socket, and arrives once the link is back if the page still holds that socket.
   */
  quiet(): void;
  /** The link is back. */
  resume(): void;
  /** While true, WebSocket upgrades are refused, as a laptop out of reach would. */
  refuseLinks: boolean;
  /** Lets the waiting Comando phone in. */
  accept(): void;
  /** Sends `message` on every open WebSocket. */
  broadcast(message: unknown): void;
  /** The number of open WebSockets. */
  links(): number;
  /** The WebSocket upgrades asked for so far, refused ones included. */
  upgrades(): number;
  /** Ends every WebSocket without a close frame, as a Wi-Fi that went away. */
  drop(): void;
  /** Closes every WebSocket as a revocation does. */
  revoke(): void;
  close(): Promise<void>;
}

/** The Content-Security-Policy the host sends with the pages, for `host` ("127.0.0.1:port"). */
export function pagePolicy(host: string): string {
  return `default-src 'self'; connect-src 'self' ws://${host}; img-src 'self' data:; style-src 'self'; script-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'; object-src 'none'`;
}

/** The stream page's own, stricter policy. */
export function streamPolicy(host: string): string {
  return `default-src 'none'; script-src 'self'; style-src 'self'; font-src 'self'; connect-src ws://${host}; frame-ancestors 'none'; base-uri 'none'; form-action 'none'`;
}

/** The cookie the stand-in gives a paired device: the stream page lets in only a browser that has it. */
const COOKIE = "orvanel=stand-in";

function readBody(request: IncomingMessage): Promise<unknown> {
  return new Promise((done) => {
    let text = "";
    request.on("data", (chunk: Buffer) => (text += chunk.toString("utf8")));
    request.on("end", () => {
      try {
        done(JSON.parse(text));
      } catch {
        done(null);
      }
    });
  });
}

export async function serveRemote(): Promise<RemoteServer> {
  if (!existsSync(join(REMOTE_DIR, "pair.html"))) {
    throw new Error(`${REMOTE_DIR}/pair.html not found: build the phone's documents first with \`make build\``);
  }
  const assets = new Map(readdirSync(join(REMOTE_DIR, "assets")).map((name) => [`/assets/${name}`, readFileSync(join(REMOTE_DIR, "assets", name))]));
  const pages: Record<string, Buffer> = {
    "/pair": readFileSync(join(REMOTE_DIR, "pair.html")),
    "/remote": readFileSync(join(REMOTE_DIR, "remote.html")),
    "/stage": readFileSync(join(REMOTE_DIR, "stage.html")),
    "/stream": readFileSync(join(REMOTE_DIR, "stream.html")),
  };
  const CLAIM = "c".repeat(32);
  let claimed: { role: Pairing["role"]; accepted: boolean; waiters: ((answer: [number, unknown]) => void)[] } | null = null;
  const sockets = new Set<WebSocket>();
  const wss = new WebSocketServer({ noServer: true, perMessageDeflate: false });
  let beatsHeard = 0;
  let upgradesAsked = 0;
  let silent = false;
  // What pages sent while the link was silent, by socket, and the upgrades left hanging.
  const held = new Map<WebSocket, unknown[]>();
  const hanging: Duplex[] = [];
  // The laptop's beats, as the host sends them every 2 s.
  const beating = setInterval(() => {
    if (!silent) for (const socket of sockets) socket.send(JSON.stringify({ type: "beat" }));
  }, 2000);

  const answer = (response: ServerResponse, status: number, body: unknown, headers: Record<string, string> = {}) => {
    response.writeHead(status, { "content-type": "application/json", ...headers });
    response.end(JSON.stringify(body));
  };
  const paired = { "set-cookie": `${COOKIE}; HttpOnly; SameSite=Strict; Path=/` };

  const laptop: RemoteServer = {
    origin: "",
    pairing: null,
    posts: [],
    frames: [],
    refuseLinks: false,
    accept() {
      if (!claimed) throw new Error("no phone waits to be accepted");
      claimed.accepted = true;
      for (const waiter of claimed.waiters.splice(0)) waiter([200, { state: "paired", role: claimed.role }]);
    },
    broadcast(message) {
      for (const socket of sockets) socket.send(JSON.stringify(message));
    },
    beats: () => beatsHeard,
    quiet() {
      silent = true;
    },
    resume() {
      silent = false;
      for (const stalled of hanging.splice(0)) stalled.destroy();
      for (const [socket, frames] of held) if (sockets.has(socket)) laptop.frames.push(...frames);
      held.clear();
    },
    links: () => sockets.size,
    upgrades: () => upgradesAsked,
    drop() {
      for (const socket of sockets) socket.terminate();
    },
    revoke() {
      for (const socket of sockets) socket.close(4401, "revoked");
    },
    close: () =>
      new Promise<void>((done) => {
        clearInterval(beating);
        for (const stalled of hanging.splice(0)) stalled.destroy();
        for (const socket of sockets) socket.terminate();
        wss.close();
        server.closeAllConnections();
        server.close(() => done());
      }),
  };

  const server = createServer((request, response) => {
    void (async () => {
      const path = new URL(request.url ?? "/", "http://localhost").pathname;
      if (request.method === "POST") {
        const body = await readBody(request);
        laptop.posts.push({ path, origin: request.headers.origin, body });
        const sent = (body ?? {}) as { secret?: string; code?: string; claim?: string };
        if (path === "/pair") {
          const pairing = laptop.pairing;
          if (!pairing) return answer(response, 410, { state: "ended" });
          if (sent.secret !== pairing.secret && sent.code !== pairing.code) return answer(response, 403, { state: "refused", reason: "wrong" });
          laptop.pairing = null;
          if (pairing.role !== "comando") return answer(response, 200, { state: "paired", role: pairing.role }, paired);
          claimed = { role: pairing.role, accepted: false, waiters: [] };
          return answer(response, 202, { state: "waiting", check: "4821", claim: CLAIM });
        }
        if (path === "/pair/wait") {
          if (!claimed || sent.claim !== CLAIM) return answer(response, 410, { state: "ended" });
          if (claimed.accepted) return answer(response, 200, { state: "paired", role: claimed.role }, paired);
          const [status, reply] = await new Promise<[number, unknown]>((done) => {
            claimed!.waiters.push(done);
            // A short long poll, so a test sees the phone ask again.
            setTimeout(() => done([202, { state: "waiting" }]), 300);
          });
          return answer(response, status, reply);
        }
        return answer(response, 403, {});
      }
      const body = pages[path] ?? assets.get(path);
      if (!body) {
        response.writeHead(404).end();
        return;
      }
      if (path === "/stream" && !(request.headers.cookie ?? "").split(/;\s*/).includes(COOKIE)) {
        response.writeHead(303, { location: "/pair?stream" }).end();
        return;
      }
      const host = request.headers.host ?? "";
      response.writeHead(200, {
        "content-type": CONTENT_TYPES[path in pages ? ".html" : extname(path)] ?? "application/octet-stream",
        "content-security-policy": path === "/stream" ? streamPolicy(host) : pagePolicy(host),
        "cache-control": "no-store",
      });
      response.end(body);
    })();
  });
  server.on("upgrade", (request, socket, head) => {
    upgradesAsked += 1;
    if (silent) {
      hanging.push(socket);
      return;
    }
    if (laptop.refuseLinks || new URL(request.url ?? "/", "http://localhost").pathname !== "/ws") {
      socket.end("HTTP/1.1 403 Forbidden\r\n\r\n");
      return;
    }
    wss.handleUpgrade(request, socket, head, (ws) => {
      sockets.add(ws);
      ws.on("close", () => sockets.delete(ws));
      ws.on("message", (data: Buffer, binary: boolean) => {
        if (binary) return;
        const frame = JSON.parse(data.toString("utf8")) as { type?: string };
        if (silent) held.set(ws, [...(held.get(ws) ?? []), frame]);
        else if (frame.type === "beat") beatsHeard += 1;
        else laptop.frames.push(frame);
      });
      ws.send(JSON.stringify({ type: "hello", role: "comando", name: "Telemóvel" }));
    });
  });
  await new Promise<void>((ready) => server.listen(0, "127.0.0.1", ready));
  const { port } = server.address() as AddressInfo;
  (laptop as { origin: string }).origin = `http://127.0.0.1:${port}`;
  return laptop;
}
