/**
 * The app's network, as tests see it: no test may reach past loopback, so every session sends the
 * web view's http and https requests (the web fonts) to a loopback port that refuses at once,
 * unless a test names a proxy of its own.
 */
import { createServer, type AddressInfo } from "node:net";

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
