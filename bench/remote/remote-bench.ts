/**
 * A phone's press through the remote to the window's page: the test host under WebDriver with the
 * remote on, a Comando device paired through the host's own messages and the pairing routes, hymn
 * 131 presented in the window. For each step a WebSocket client on loopback (the phone) sends
 * "next" (or "previous" on the way back) and the page records when its document changed; both
 * sides read the same clock (the epoch in milliseconds, from each side's time origin). It runs
 * under Xvfb and as any user: the part the remote adds, the socket, the host's relay and the
 * page's message handler. The press to the projector's frame is the projector's bench, with the
 * same phone (`pairPhone`) on two monitors. It only reports.
 */
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import WebSocket from "ws";
import type { WebDriver } from "selenium-webdriver";
import { openHymn, press, startLibrary, waitForView } from "../../tests/webdriver/library-page";
import { APP_ID } from "../../tests/window/support/app";
import { DesktopSession } from "../../tests/window/support/desktop-session";
import { freeLoopbackPort } from "../../tests/window/support/network";
import { phone } from "../../tests/window/support/phone";
import { waitFor } from "../../tests/window/support/wait";
import { HYMN, walkSteps } from "../presentation/presentation-bench";
import { percentile } from "../stats";

export interface RemoteFigures {
  steps: number;
  /** From the phone's send to the window's document changed, ms. */
  pressToChange: { p50: number; p95: number };
}

/** A Comando phone, paired and connected to the remote's WebSocket. */
export interface PairedPhone {
  /** Sends the action and returns when it was sent, on the epoch clock that the pages' recorders read. */
  press(action: "next" | "previous"): number;
  close(): void;
}

async function ask<T>(driver: WebDriver, message: unknown): Promise<T> {
  return driver.executeAsyncScript<T>(
    `const reply = arguments[arguments.length - 1];
     window.webkit.messageHandlers.orvanel.postMessage(arguments[0]).then(reply, (e) => reply({ error: String(e) }));`,
    message,
  );
}

/**
 * Turns the remote on, at a free port on loopback, for the app that starts next in `session`;
 * the app is to be started with `env`.
 */
export async function turnRemoteOn(session: DesktopSession): Promise<{ port: number; env: Record<string, string> }> {
  const port = await freeLoopbackPort();
  mkdirSync(join(session.dataHome, APP_ID), { recursive: true, mode: 0o700 });
  writeFileSync(join(session.dataHome, APP_ID, "remote.json"), JSON.stringify({ enabled: true, port }));
  return { port, env: { ORVANEL_TEST_REMOTE_ADDRESS: "192.168.77.1" } };
}

/**
 * Pairs a Comando phone through the host's own messages (as the Settings row sends them, the
 * check code accepted at once) and the pairing routes, and connects it to the remote's WebSocket.
 */
export async function pairPhone(driver: WebDriver, port: number): Promise<PairedPhone> {
  const status = await ask<{ pairing: { code: string } | null }>(driver, { type: "remote-pair", role: "comando" });
  if (!status.pairing) throw new Error(`the host offered no pairing: ${JSON.stringify(status)}`);
  const offered = await phone(port, "POST", "/pair", { body: JSON.stringify({ code: status.pairing.code, name: "bench" }) });
  const { claim } = JSON.parse(offered.body) as { claim: string };
  await ask(driver, { type: "remote-pair-accept" });
  const { cookie } = await phone(port, "POST", "/pair/wait", { body: JSON.stringify({ claim }) });

  const host = `127.0.0.1:${port}`;
  const socket = new WebSocket(`ws://${host}/ws`, { headers: { Cookie: cookie }, origin: `http://${host}`, perMessageDeflate: false });
  await new Promise<void>((resolve, reject) => {
    socket.once("open", () => resolve());
    socket.once("error", reject);
  });
  // The host closes a device's socket it has not heard from in 5 s: the bench's phone beats, as
  // the phone's page does.
  const beats = setInterval(() => socket.send(JSON.stringify({ type: "beat" })), 2000);
  return {
    press(action) {
      // Node's global clock, the same epoch as a page's time origin plus its own time.
      const sent = performance.timeOrigin + performance.now();
      socket.send(JSON.stringify({ type: "action", action }));
      return sent;
    },
    close: () => {
      clearInterval(beats);
      socket.close();
    },
  };
}

/**
 * The page's recorder: the epoch time at which each change of the document was seen. (Under Xvfb
 * the web view draws almost no animation frames, see tests/webdriver/library-page.ts, so the
 * figure ends at the change, where the operator's keys' own figures go on to the frame.)
 */
function recordChanges(): void {
  const changes: number[] = [];
  (window as unknown as { __frames: number[] }).__frames = changes;
  new MutationObserver(() => changes.push(performance.timeOrigin + performance.now())).observe(document.body, {
    childList: true,
    subtree: true,
    characterData: true,
    // The step shows first as the leaving slide's class and the dots' current one.
    attributes: true,
  });
}

export async function measureRemote(steps: number): Promise<RemoteFigures | undefined> {
  const session = await DesktopSession.start();
  let app: Awaited<ReturnType<typeof startLibrary>> | undefined;
  try {
    const { port, env } = await turnRemoteOn(session);
    app = await startLibrary(session, { env });
    const { driver } = app;
    await waitForView(driver, "the library");
    const paired = await pairPhone(driver, port);

    await openHymn(driver, String(HYMN));
    await press(driver, "button.present");
    await waitFor("the presentation", async () => ((await driver.executeScript<boolean>(() => !!document.querySelector(".presentation"))) ? true : undefined));
    await driver.executeScript(recordChanges);

    const count = await driver.executeScript<number>(() => document.querySelectorAll(".slide-indicators button").length);
    const samples = await walkSteps(steps, count, async (key) => {
      const before = await driver.executeScript<number>(() => (window as unknown as { __frames: number[] }).__frames.length);
      const sent = paired.press(key === "ArrowRight" ? "next" : "previous");
      const frame = await waitFor("the window's change after the press", async () => {
        const frames = await driver.executeScript<number[]>(() => (window as unknown as { __frames: number[] }).__frames);
        return frames.length > before ? frames[before] : undefined;
      }, { intervalMs: 5, lastSeen: async () => JSON.stringify(await driver.executeScript(() => [document.querySelector(".slide-indicators .current")?.getAttribute("aria-label"), (window as unknown as { __frames?: number[] }).__frames?.length, !!document.querySelector(".presentation")])) });
      // The step's slide animation settles before the next press, as the operator's keys do.
      await waitFor("the step settled", async () =>
        (await driver.executeScript<boolean>(() => document.getAnimations().every((a) => a.playState === "finished"))) ? true : undefined,
      );
      return frame - sent;
    });
    paired.close();
    return { steps: samples.length, pressToChange: { p50: percentile(samples, 50), p95: percentile(samples, 95) } };
  } catch (error) {
    console.error(`remote: not measured: ${(error as Error).message}`);
    return undefined;
  } finally {
    await app?.dispose();
    await session.dispose();
  }
}
