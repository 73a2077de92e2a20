/**
 * A loopback HTTP server to which a page script reports what it did or saw, as it happens: the
 * page's console reaches the test host's stdout only when the web process flushes it, often at
 * exit, too late for a test that must act at the moment of a change.
 *
 * The page posts with `report(kind, value)` (from `PAGE_HELPERS`); the test awaits
 * `reports.next(kind)`. Nothing leaves the machine: the server listens on 127.0.0.1 only.
 *
 * The app's pages may not reach the server themselves: their content-security policy holds every
 * request to the app's origin. In the test host a page hands its report to the host (the
 * "orvanelTestReport" message handler), which posts it on, in the order the page made them.
 */
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { afterEach } from "vitest";
import { waitFor } from "./wait";

export interface Report {
  kind: string;
  value: unknown;
  /** When the server received it (Date.now()). */
  receivedAt: number;
}

export class PageReports {
  private readonly received: Report[] = [];
  private readonly taken = new Set<Report>();

  private constructor(
    private readonly server: Server,
    /** Where the page posts its reports. */
    readonly url: string,
  ) {}

  static async start(): Promise<PageReports> {
    const server = createServer();
    await new Promise<void>((resolve, reject) => {
      server.once("error", reject);
      server.listen(0, "127.0.0.1", resolve);
    });
    const { port } = server.address() as AddressInfo;
    const reports = new PageReports(server, `http://127.0.0.1:${port}/report`);
    server.on("request", (request, response) => {
      let body = "";
      request.setEncoding("utf8").on("data", (chunk: string) => (body += chunk));
      request.on("end", () => {
        reports.add(body);
        response.writeHead(204, { "access-control-allow-origin": "*" }).end();
      });
    });
    return reports;
  }

  private add(body: string): void {
    const receivedAt = Date.now();
    try {
      const { kind, value } = JSON.parse(body) as { kind: string; value: unknown };
      this.received.push({ kind, value, receivedAt });
    } catch {
      this.received.push({ kind: "unreadable", value: body, receivedAt });
    }
  }

  /** Every report so far, in the order received. */
  get all(): readonly Report[] {
    return this.received;
  }

  /**
   * Waits for the first report of `kind` (or of any of several kinds) not taken before, and takes
   * it. Fails at once if `alive()` returns a reason.
   */
  async next(kind: string | string[], { timeoutMs = 60_000, alive }: { timeoutMs?: number; alive?: () => string | undefined } = {}): Promise<Report> {
    const kinds = Array.isArray(kind) ? kind : [kind];
    const what = kinds.map((k) => `"${k}"`).join(" or ");
    return waitFor(`the page to report ${what}`, () => {
      const report = this.received.find((r) => kinds.includes(r.kind) && !this.taken.has(r));
      if (report) {
        this.taken.add(report);
        return report;
      }
      const gone = alive?.();
      if (gone) throw new Error(`no ${what} report: ${gone}`);
      return undefined;
    }, { timeoutMs, intervalMs: 5, lastSeen: () => JSON.stringify(this.received.map((r) => r.kind)) });
  }

  close(): Promise<void> {
    return new Promise((resolve) => {
      this.server.closeAllConnections();
      this.server.close(() => resolve());
    });
  }
}

/** A reports server for each test of the enclosing `describe` that asks for one, closed after it. */
export function usePageReports(): () => Promise<PageReports> {
  let reports: PageReports | undefined;
  afterEach(async () => {
    await reports?.close();
    reports = undefined;
  });
  return async () => {
    if (reports) throw new Error("this test already has a reports server");
    reports = await PageReports.start();
    return reports;
  };
}

/**
 * `reportTo(url, body)` for a page script: posts `body` to the reports server at `url`, through
 * the test host when the page runs in one.
 */
export const REPORT_TO = `
  const reportTo = (url, body) => {
    const relay = window.webkit?.messageHandlers?.orvanelTestReport;
    if (relay) relay.postMessage(url + "\\n" + body);
    else fetch(url, { method: "POST", body }).catch(() => {});
  };
`;

/**
 * Functions for a page script's body (see `pageScript`), given the reports server's address:
 *
 *   report(kind, value)   posts a report to the test
 *   until(probe, what)    polls `probe` every 10 ms until it returns something truthy, and returns it
 *   rendered()            waits until the app has drawn its library window (the reading view)
 *   click(selector)       clicks the first element that matches, once it exists
 */
export function pageHelpers(reportUrl: string): string {
  return `${REPORT_TO}
  const report = (kind, value) => reportTo(${JSON.stringify(reportUrl)}, JSON.stringify({ kind, value }));
  const until = async (probe, what, timeoutMs = 30000) => {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = probe();
      if (value) return value;
      if (Date.now() > deadline) {
        report("page-timeout", what);
        throw new Error("timed out waiting for " + what);
      }
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  };
  const rendered = () => until(() => document.querySelector(".hymn-detail"), "the reading view");
  const click = async (selector) => (await until(() => document.querySelector(selector), selector)).click();
`;
}
