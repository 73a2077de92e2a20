/**
 * A stand-in for the native host on `window.webkit`, for pages in Chromium: it answers the
 * document's requests as the host does, from a list of monitors the test controls, keeps what it
 * was sent, and lets the test deliver the host's news (`orvanel-host` events). It refuses what the
 * host refuses, by the same checks (held to the same table of cases as the host,
 * tests/protocol/cases.json): a refused message rejects the page's Promise and changes nothing.
 *
 *   const page = await app().open({ initScript: installFakeHost });
 *   await present(page);
 *   expect(await lastLive(page)).toEqual({ hymnId: 1, index: 0, size: 38, black: false });
 */
import type { Page } from "playwright-core";
import type { LiveState, Monitor } from "../../ui/host/bridge";

export interface FakeHost {
  /** Every message the page posted, in order. */
  sent: { type: string; [field: string]: unknown }[];
  monitors: Monitor[];
  /** The monitor the audience window is open on, or null. */
  audience: string | null;
  /** The last live state, as the host would keep it for the audience page. */
  last: LiveState | null;
}

export const LAPTOP: Monitor = { name: "DUMMY0", x: 0, y: 0, width: 1440, height: 900, scale: 1, primary: true, window: true };
export const PROJECTOR: Monitor = { name: "DUMMY1", x: 1440, y: 0, width: 1920, height: 1080, scale: 1, primary: false, window: false };

/** A message as the host reads it: its type and the fields it uses; or why it was refused. */
export type HostRead = { message: { type: string; monitor?: string; state?: LiveState } } | { error: string };

/**
 * The init script: runs in the page before its own script, at every load. The first load starts
 * with the laptop and the projector; a session value "fake-host" (a FakeHost's fields as JSON)
 * carries the host's memory across a reload, as the real host outlives the page.
 */
export function installFakeHost(): void {
  const carried = sessionStorage.getItem("fake-host");
  const host: FakeHost = carried
    ? { ...(JSON.parse(carried) as FakeHost), sent: [] }
    : {
        sent: [],
        monitors: [
          { name: "DUMMY0", x: 0, y: 0, width: 1440, height: 900, scale: 1, primary: true, window: true },
          { name: "DUMMY1", x: 1440, y: 0, width: 1920, height: 1080, scale: 1, primary: false, window: false },
        ],
        audience: null,
        last: null,
      };
  (window as unknown as { __host: FakeHost }).__host = host;

  // The host's reading of a message. It gets the web engine's JSON of the posted value (so NaN,
  // Infinity and undefined arrive as null or not at all), reads at most 64 levels of nesting, and
  // rebuilds what it relays from checked fields only.
  const read = (posted: unknown): HostRead => {
    const text = JSON.stringify(posted) as string | undefined;
    if (text === undefined) return { error: "the message is not an object" };
    const value = JSON.parse(text) as unknown;
    const nested = (item: unknown, depth: number): boolean =>
      depth <= 64 && (typeof item !== "object" || item === null || Object.values(item).every((inner) => nested(inner, depth + 1)));
    const isObject = (item: unknown): item is Record<string, unknown> => typeof item === "object" && item !== null && !Array.isArray(item);
    const whole = (item: unknown, min: number, max: number) => typeof item === "number" && Number.isInteger(item) && item >= min && item <= max;
    if (!nested(value, 0) || !isObject(value)) return { error: "the message is not an object" };
    const { type } = value;
    if (typeof type !== "string") return { error: "the message has no type" };
    switch (type) {
      case "monitors":
      case "close-audience":
      case "audience-ready":
        return { message: { type } };
      case "open-audience": {
        const { monitor } = value;
        if (typeof monitor !== "string" || monitor === "") return { error: "open-audience: monitor is not a monitor's name" };
        return { message: { type, monitor } };
      }
      case "live": {
        const { state } = value;
        if (!isObject(state)) return { error: "live: state is not an object" };
        const { hymnId, index, size, black } = state;
        if (!(hymnId === null || whole(hymnId, 1, Number.MAX_SAFE_INTEGER))) {
          return { error: "live: state.hymnId is neither a whole number from 1 to 2^53-1 nor null" };
        }
        if (!whole(index, 0, 999)) return { error: "live: state.index is not a whole number from 0 to 999" };
        if (!(typeof size === "number" && size >= 8 && size <= 400)) return { error: "live: state.size is not a number of px from 8 to 400" };
        if (typeof black !== "boolean") return { error: "live: state.black is not a boolean" };
        return { message: { type, state: { hymnId: hymnId as number | null, index: index as number, size, black } } };
      }
      default:
        return { error: `unknown message type ${JSON.stringify(type)}` };
    }
  };
  (window as unknown as { __readHostMessage: typeof read }).__readHostMessage = read;
  // As the host tells the pages apart: the audience window's page only asks for the live state,
  // and only it may.
  const audiencePage = new URLSearchParams(location.search).get("view") === "audience";

  const reply = (message: { type: string; monitor?: string; state?: LiveState }): unknown => {
    if (audiencePage !== (message.type === "audience-ready")) {
      throw new Error(audiencePage ? `${message.type}: only a main window's page may ask` : "audience-ready: only the audience page may ask");
    }
    switch (message.type) {
      case "monitors":
        return { monitors: host.monitors.map((monitor) => ({ ...monitor, audience: monitor.name === host.audience })) };
      case "open-audience": {
        const opened = host.monitors.some((monitor) => monitor.name === message.monitor && !monitor.window);
        if (opened) host.audience = message.monitor!;
        return { opened };
      }
      case "close-audience":
        host.audience = null;
        return { closed: true };
      case "live":
        if (host.audience !== null) host.last = message.state!;
        return null;
      case "audience-ready":
        return { state: host.last };
      default:
        throw new Error(`unknown message type ${message.type}`);
    }
  };
  (window as unknown as { webkit: unknown }).webkit = {
    messageHandlers: {
      orvanel: {
        postMessage(message: { type: string }) {
          host.sent.push(message);
          try {
            const parsed = read(message);
            if ("error" in parsed) throw new Error(parsed.error);
            return Promise.resolve(reply(parsed.message));
          } catch (error) {
            return Promise.reject(error as Error);
          }
        },
      },
    },
  };
}

export function fakeHost(page: Page): Promise<FakeHost> {
  return page.evaluate(() => (window as unknown as { __host: FakeHost }).__host);
}

/** The messages of `type` the page has posted since it loaded. */
export async function sent(page: Page, type: string): Promise<FakeHost["sent"]> {
  return (await fakeHost(page)).sent.filter((message) => message.type === type);
}

/** The last live state the page sent. */
export async function lastLive(page: Page): Promise<LiveState | undefined> {
  return (await sent(page, "live")).at(-1)?.state as LiveState | undefined;
}

/** Delivers the host's news to the page, as `webkit_web_view_evaluate_javascript` would. */
export function hostEvent(page: Page, detail: unknown): Promise<void> {
  return page.evaluate((detail) => {
    window.dispatchEvent(new CustomEvent("orvanel-host", { detail }));
  }, detail);
}

/** Unplugs `name`: the host closes the audience window on it, then lists what is left. */
export async function unplug(page: Page, name: string): Promise<void> {
  const wasOn = await page.evaluate((name) => {
    const host = (window as unknown as { __host: FakeHost }).__host;
    host.monitors = host.monitors.filter((monitor) => monitor.name !== name);
    const on = host.audience === name;
    if (on) host.audience = null;
    return on;
  }, name);
  if (wasOn) await hostEvent(page, { type: "audience-closed" });
  await hostEvent(page, { type: "monitors", monitors: (await fakeHost(page)).monitors });
}

/** Plugs `monitor` in and tells the page. */
export async function plug(page: Page, monitor: Monitor): Promise<void> {
  const monitors = await page.evaluate((monitor) => {
    const host = (window as unknown as { __host: FakeHost }).__host;
    host.monitors.push(monitor);
    return host.monitors;
  }, monitor);
  await hostEvent(page, { type: "monitors", monitors });
}
