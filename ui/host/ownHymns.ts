// The own hymns' messages to the native host, through the same "orvanel" handler as the projector's.
// Where no host answers (an ordinary browser) there are no own hymns and nothing can be saved.

import { EMPTY_OWN_LIST, type OwnHymn, type OwnHymnList } from "../catalogue";

type OwnRequest =
  | { type: "own-hymns" }
  | { type: "save-hymn"; handle: number | null; hymn: OwnHymn }
  | { type: "delete-hymn"; handle: number }
  | { type: "restore-hymn"; trash: number }
  | { type: "keep-hymn"; handle: number };

interface MessageHandler {
  postMessage(message: OwnRequest): Promise<unknown>;
}

function handler(): MessageHandler | undefined {
  const webkit = (globalThis as { webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> } }).webkit;
  return webkit?.messageHandlers?.orvanel;
}

async function ask(message: OwnRequest): Promise<Record<string, unknown>> {
  const host = handler();
  if (!host) throw new Error("Não há onde guardar hinos nesta janela.");
  const reply: unknown = await host.postMessage(message);
  return typeof reply === "object" && reply !== null ? (reply as Record<string, unknown>) : {};
}

/** Reads the host's list; anything that is not an array counts as empty. */
export function ownHymnList(value: unknown): OwnHymnList {
  const v = (typeof value === "object" && value !== null ? value : {}) as Record<string, unknown>;
  const list = (field: unknown): never[] => (Array.isArray(field) ? (field as never[]) : []);
  return { hymns: list(v.hymns), trash: list(v.trash), unreadable: list(v.unreadable) };
}

export async function listOwnHymns(): Promise<OwnHymnList> {
  if (!handler()) return EMPTY_OWN_LIST;
  return ownHymnList(await ask({ type: "own-hymns" }));
}

export async function saveOwnHymn(handle: number | null, hymn: OwnHymn): Promise<{ handle: number; id: number }> {
  const reply = await ask({ type: "save-hymn", handle, hymn });
  return { handle: Number(reply.handle), id: Number(reply.id) };
}

export async function deleteOwnHymn(handle: number): Promise<{ trash: number }> {
  const reply = await ask({ type: "delete-hymn", handle });
  return { trash: Number(reply.trash) };
}

export async function restoreOwnHymn(trash: number): Promise<{ handle: number }> {
  const reply = await ask({ type: "restore-hymn", trash });
  return { handle: Number(reply.handle) };
}

export async function keepOwnHymn(handle: number): Promise<void> {
  await ask({ type: "keep-hymn", handle });
}

/** Calls `listener` with the whole list each time the host says the folder or the trash changed. */
export function onOwnHymns(listener: (list: OwnHymnList) => void): () => void {
  const relay = (event: Event) => {
    const detail = (event as CustomEvent<unknown>).detail as { type?: unknown } | null;
    if (detail?.type === "own-hymns") listener(ownHymnList(detail));
  };
  window.addEventListener("orvanel-host", relay);
  return () => window.removeEventListener("orvanel-host", relay);
}
