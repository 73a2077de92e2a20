/**
 * The app's network, as tests see it: the app asks nothing of the network, and no test may reach
 * past loopback either, so every session sends the web view's http and https requests to a
 * loopback port that refuses at once, unless a test names a proxy of its own: one that records
 * every connection and never answers shows what the app would have asked for.
 */
import { createServer as createHttpServer } from "node:http";
import { createServer, type AddressInfo, type Socket } from "node:net";

/**
 * The proxy settings that send every http and https request of the app to `url`, but for loopback,
 * where WebKitWebDriver reaches the app it drives.
 */
export function proxyEnv(url: string): Record<string, string> {
  const direct = "localhost,127.0.0.1";
  return { http_proxy: url, https_proxy: url, HTTP_PROXY: url, HTTPS_PROXY: url, no_proxy: direct, NO_PROXY: direct };
}

/**
 * A loopback port that was free a moment ago: the system picks it, and it is given back at once.
 * (WebKit itself refuses well-known ports such as 9, so tests never name one.)
 */
export async function freeLoopbackPort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const { port } = server.address() as AddressInfo;
  await new Promise<void>((resolve) => server.close(() => resolve()));
  return port;
}

/** The address of a loopback port that nothing listens on: connections to it are refused at once. */
export async function refusingProxyUrl(): Promise<string> {
  return `http://127.0.0.1:${await freeLoopbackPort()}`;
}

/** A loopback proxy that accepts every connection, records what it is sent, and never answers. */
export interface RecordingProxy {
  url: string;
  /** The first line each client sent, in arrival order ("CONNECT host:443 HTTP/1.1", ...). */
  requests(): string[];
  close(): Promise<void>;
}

/**
 * Starts a recording proxy. Silence is the harshest answer: a request that reached it would wait
 * for as long as the client lets it, so a view that needed one would show it.
 */
export async function startRecordingProxy(): Promise<RecordingProxy> {
  const sockets = new Set<Socket>();
  const firstLines: string[] = [];
  const server = createServer((socket) => {
    sockets.add(socket);
    socket.once("close", () => sockets.delete(socket));
    socket.on("error", () => undefined);
    let received = "";
    const onData = (chunk: Buffer) => {
      received += chunk.toString("latin1");
      const end = received.indexOf("\r\n");
      if (end >= 0) {
        firstLines.push(received.slice(0, end));
        socket.off("data", onData);
        socket.resume(); // Keep reading, answer nothing.
      }
    };
    socket.on("data", onData);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    requests: () => [...firstLines],
    close: async () => {
      for (const socket of sockets) socket.destroy();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
}

/** A loopback HTTP server that answers every request at once and records its method and path. */
export interface RecordingServer {
  url: string;
  /** "GET /path" for each request, in arrival order. */
  requests(): string[];
  close(): Promise<void>;
}

export async function startRecordingServer(): Promise<RecordingServer> {
  const received: string[] = [];
  const server = createHttpServer((request, response) => {
    received.push(`${request.method ?? "?"} ${request.url ?? "?"}`);
    response.writeHead(200, { "access-control-allow-origin": "*", "content-type": "text/plain" }).end("answered");
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    requests: () => [...received],
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
