// The remote through the real window and the real host: the operator pairs a phone from the
// Settings row, the phone reads the link from the QR code's picture (zbarimg, as a phone's camera
// would), steps and blacks the presentation, stays paired across a restart of the program on
// the same data folder, and is cut off when revoked. The phone here is a plain HTTP and WebSocket
// client on loopback (loopback peers pair like any other), so the test needs no network.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { WebDriver } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import WebSocket from "ws";
import { closeApp, openHymn, press } from "../webdriver/library-page";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { APP_ID } from "./support/app";
import { freeLoopbackPort } from "./support/network";
import { waitFor } from "./support/wait";

interface Answer {
  status: number;
  body: string;
  cookie: string;
}

/** A phone's request to the remote at `port`, naming it as the link does (Host) and from its own page (Origin). */
function phone(port: number, method: string, path: string, { body = "", cookie = "" } = {}): Promise<Answer> {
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

interface PhoneSocket {
  socket: WebSocket;
  frames: unknown[];
  closed: number | null;
}

async function openSocket(port: number, cookie: string): Promise<PhoneSocket> {
  const host = `127.0.0.1:${port}`;
  const socket = new WebSocket(`ws://${host}/ws`, { headers: { Cookie: cookie }, origin: `http://${host}`, perMessageDeflate: false });
  const opened: PhoneSocket = { socket, frames: [], closed: null };
  socket.on("message", (data: Buffer) => opened.frames.push(JSON.parse(data.toString("utf8"))));
  socket.on("close", (code) => (opened.closed = code));
  await new Promise<void>((resolve, reject) => {
    socket.once("open", () => resolve());
    socket.once("error", reject);
  });
  return opened;
}

/** What the presentation shows: the current slide's label, and whether it is blacked out. */
async function stage(driver: WebDriver): Promise<{ current: string | null; black: boolean } | null> {
  return driver.executeScript(() =>
    document.querySelector(".presentation")
      ? {
          current: document.querySelector(".slide-indicators .current")?.getAttribute("aria-label") ?? null,
          black: !!document.querySelector(".presentation-black"),
        }
      : null,
  );
}

/** The pairing link, read from a picture of the window as a phone's camera reads the QR code. */
async function linkFromQr(driver: WebDriver, folder: string): Promise<string> {
  return waitFor("the QR code's link", async () => {
    await driver.executeScript(() => document.querySelector('[aria-label="Código QR do emparelhamento"]')?.scrollIntoView({ block: "center" }));
    const picture = join(folder, "pairing.png");
    writeFileSync(picture, Buffer.from(await driver.takeScreenshot(), "base64"));
    try {
      return execFileSync("zbarimg", ["--raw", "-q", "-Sdisable", "-Sqrcode.enable", picture], { encoding: "utf8" }).trim() || undefined;
    } catch {
      return undefined;
    }
  });
}

describe("the remote in the real window", () => {
  const library = useDrivenLibrary();

  it("pairs a phone from the QR code, follows its presses, keeps it across a restart and cuts it off when revoked", async () => {
    const port = await freeLoopbackPort();
    const folder = mkdtempSync(join(tmpdir(), "orvanel-remote-"));
    let app = await library({
      // The address the row shows (no phone connects to it: the phone here is on loopback).
      env: { ORVANEL_TEST_REMOTE_ADDRESS: "192.168.77.1" },
      prepare: (session) => {
        // Left on, on a port of this test's own: the program listens as soon as it starts.
        mkdirSync(join(session.dataHome, APP_ID), { recursive: true, mode: 0o700 });
        writeFileSync(join(session.dataHome, APP_ID, "remote.json"), JSON.stringify({ enabled: true, port }));
        return Promise.resolve();
      },
    });
    const { driver } = app;
    expect((await phone(port, "GET", "/remote")).status).toBe(303);

    await press(driver, "aside .aside-bottom button", "Settings");
    const address = await waitFor("the address to type", async () =>
      (await driver.executeScript<string | null>(() => document.querySelector('[aria-label="Endereço a escrever"]')?.textContent ?? null)) ?? undefined,
    );
    expect(address).toBe(`192.168.77.1:${port}/pair`);
    await press(driver, "button.remote-add");
    await press(driver, ".remote-roles button", "Comando");
    const link = await linkFromQr(driver, folder);
    expect(link).toMatch(new RegExp(`^http://192\\.168\\.77\\.1:${port}/pair#[0-9a-f]{32}$`));
    const secret = link.split("#")[1]!;

    // A Comando phone waits for the operator, who sees the same check code.
    const offered = await phone(port, "POST", "/pair", { body: JSON.stringify({ secret, name: "Telemóvel do Pedro" }) });
    expect(offered.status).toBe(202);
    const { check, claim } = JSON.parse(offered.body) as { check: string; claim: string };
    await waitFor("the check code in the row", async () =>
      (await driver.executeScript<string>(() => document.querySelector(".remote-pairing")?.textContent ?? "")).includes(check) ? true : undefined,
    );
    const paired = phone(port, "POST", "/pair/wait", { body: JSON.stringify({ claim }) });
    await press(driver, "button.remote-accept");
    const { status, cookie } = await paired;
    expect(status).toBe(200);
    expect(cookie).toMatch(/^orvanel=[A-Za-z0-9_-]{43}$/);
    // The secret worked once.
    expect((await phone(port, "POST", "/pair", { body: JSON.stringify({ secret, name: "Outro" }) })).status).toBe(410);

    // Presenting, the window follows the phone's presses.
    await press(driver, "aside.nav-sidebar nav button", "Hinos");
    await openHymn(driver, "1");
    await press(driver, "button.present");
    await waitFor("the first verse", async () => ((await stage(driver))?.current === "Go to verse 1" ? true : undefined));
    const remote = await openSocket(port, cookie);
    remote.socket.send(JSON.stringify({ type: "action", action: "next" }));
    await waitFor("the chorus after verse 1", async () => ((await stage(driver))?.current === "Go to chorus after verse 1" ? true : undefined));
    remote.socket.send(JSON.stringify({ type: "action", action: "black" }));
    await waitFor("the screen black", async () => ((await stage(driver))?.black ? true : undefined));
    // The phone hears what is live from the presenting page.
    await waitFor("the live slide on the phone", () =>
      remote.frames.some((f) => (f as { type: string; live?: { black?: boolean } | null }).type === "state" && (f as { live?: { black?: boolean } }).live?.black === true)
        ? true
        : undefined,
    );
    remote.socket.close();

    // The program starts again on the same data folder: still on, and the phone still paired.
    await closeApp(app);
    app = await library({ env: { ORVANEL_TEST_REMOTE_ADDRESS: "192.168.77.1" } });
    // Let in, not sent to pair again (the page itself is the page build's to serve).
    expect((await phone(port, "GET", "/remote", { cookie })).status).not.toBe(303);
    const again = await openSocket(port, cookie);
    await waitFor("the hello", () => (again.frames.length > 0 ? true : undefined));
    expect(again.frames[0]).toEqual({ type: "hello", role: "comando", name: "Telemóvel do Pedro" });

    // Revoking in the row cuts it off at once.
    await press(app.driver, "aside .aside-bottom button", "Settings");
    await press(app.driver, '[aria-label="Dispositivos emparelhados"] button', "");
    await waitFor("the socket closed", () => (again.closed !== null ? true : undefined), { timeoutMs: 1_000 });
    expect(again.closed).toBe(4401);
    expect((await phone(port, "GET", "/remote", { cookie })).status).toBe(303);
  });
});
