// The way to the native host: its script message handler ("orvanel"), whose reply comes back as
// a promise, and the host's news, which come as `orvanel-host` events on the window. What a
// message may hold is the message table's (protocol/messages.json), whose types the requests are
// checked against here; the four APIs (projector, ownHymns, files, remote) make the messages.
import { REFUSAL_CODES, REPLIES_AS_TEXT, type PageMessage, type RefusalCode } from "../../build/protocol/messages";

interface MessageHandler {
  postMessage(message: PageMessage): Promise<unknown>;
}

const HOST_EVENT = "orvanel-host";

function handler(): MessageHandler | undefined {
  const webkit = (globalThis as { webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> } }).webkit;
  return webkit?.messageHandlers?.orvanel;
}

/** Whether a host answers: only then can there be an audience window, own hymns or a remote. */
export function hasHost(): boolean {
  return handler() !== undefined;
}

/**
 * Why the host refused a message: its type, the code of the table's refusals (undefined for a
 * word that is none, from a host of another version), and a detail for the log. Its message is
 * the host's text as it came: "save-hymn: too-long", "restore-hymn: unknown-file (…)".
 */
export class HostRefusal extends Error {
  constructor(
    message: string,
    readonly type: string,
    readonly code: RefusalCode | undefined,
    readonly detail: string,
  ) {
    super(message);
    this.name = "HostRefusal";
  }
}

const REFUSAL = /^(?:([a-z-]+): )?([a-z-]+)(?: \((.*)\))?$/s;

/** The host's refusal in `error`: an error of the host's text read as one. */
export function refusalOf(error: unknown): HostRefusal {
  if (error instanceof HostRefusal) return error;
  const text = error instanceof Error ? error.message : String(error);
  const [, type = "", word = "", detail = ""] = REFUSAL.exec(text) ?? [];
  const code = REFUSAL_CODES.find((known) => known === word);
  return new HostRefusal(text, type, code, detail);
}

/**
 * Posts `message` to the host. Resolves to the reply's value: a reply the table sends as JSON text
 * is parsed here (undefined when it is not JSON). Rejects with the host's refusal, and always
 * without a host.
 */
export async function ask(message: PageMessage): Promise<unknown> {
  const host = handler();
  if (!host) throw new Error("no host");
  let reply: unknown;
  try {
    reply = await host.postMessage(message);
  } catch (error) {
    throw refusalOf(error);
  }
  if (!REPLIES_AS_TEXT.includes(message.type)) return reply;
  try {
    return typeof reply === "string" ? (JSON.parse(reply) as unknown) : undefined;
  } catch {
    return undefined;
  }
}

/** Calls `relay` with the `detail` of each of the host's events until the returned function is called. */
export function listenToHost(relay: (detail: unknown) => void): () => void {
  const listener = (event: Event) => relay((event as CustomEvent<unknown>).detail);
  window.addEventListener(HOST_EVENT, listener);
  return () => window.removeEventListener(HOST_EVENT, listener);
}

export const isString = (value: unknown): value is string => typeof value === "string";
export const isStrings = (value: unknown): value is string[] => Array.isArray(value) && value.every(isString);
export const isCount = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
