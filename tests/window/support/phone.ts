import { request } from "node:http";

/** What the remote answered a phone's request: the status, the body, and the cookie it set. */
export interface PhoneAnswer {
  status: number;
  body: string;
  /** "orvanel=…" when the answer set the remote's cookie, else "". */
  cookie: string;
}

/**
 * A phone's request to the remote at `port` on loopback, naming it as the link does (Host) and
 * from its own page (Origin).
 */
export function phone(port: number, method: string, path: string, { body = "", cookie = "" } = {}): Promise<PhoneAnswer> {
  const host = `127.0.0.1:${port}`;
  return new Promise((resolve, reject) => {
    const req = request(
      { host: "127.0.0.1", port, method, path, headers: { Host: host, Origin: `http://${host}`, Cookie: cookie, "Content-Type": "application/json" } },
      (res) => {
        let text = "";
        res.setEncoding("utf8");
        res.on("data", (chunk: string) => (text += chunk));
        res.on("end", () => {
          const set = res.headers["set-cookie"]?.find((c) => c.startsWith("orvanel="));
          resolve({ status: res.statusCode ?? 0, body: text, cookie: set ? set.split(";")[0]! : "" });
        });
      },
    );
    req.on("error", (error) => reject(new Error(`${method} ${path}: ${error.message}`)));
    req.end(body);
  });
}
