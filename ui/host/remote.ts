// The remote (paired phones and tablets) as the main window's page asks the host for it: its
// status, switch and port, the pairing, the devices, and what is live for the phones. Without a
// host there is no remote.
import type {
  PageMessage,
  RemoteDevice,
  RemoteLiveSlide,
  RemoteOrderEntry,
  RemotePairing,
  RemoteSlide,
  RemoteStatus,
  StreamLook,
} from "../../build/protocol/messages";
import { LIMITS } from "../../build/protocol/messages";
import { ask, hasHost, isCount, isString } from "./channel";
import { readStreamLook } from "./streamLook";

export type { RemoteDevice, RemoteFit, RemoteOrderEntry, RemotePairing, RemoteSlide, RemoteStatus, StreamLook } from "../../build/protocol/messages";

/**
 * What a paired device may do: step the slides ("comando"), only watch them ("palco"), or draw
 * their words over a live stream's camera ("transmissao", a browser source of OBS Studio's).
 */
export type RemoteRole = RemotePairing["role"];

/**
 * What is live as the presenting page relays it, with the next slide: a hymn's slide with its id,
 * or a Bible passage's (no id) with its reference and version(s) as at the slide's foot.
 */
export interface RemoteLive extends RemoteLiveSlide {
  readonly hymnId: number | null;
  readonly next: RemoteSlide | null;
}

/** A press on a paired phone, for the presenting window to apply. */
export type RemoteAction = (
  | { readonly action: "next" | "previous" | "chorus" | "black" | "end" | "present" }
  /** An entry of the service order: a hymn's id or a passage's. */
  | { readonly action: "pick"; readonly hymnId: number }
  /** What was typed in the phone's field (a hymn's number or code, or a reference); a page of an earlier build sends it as `code`. */
  | { readonly action: "pick"; readonly text: string }
) & {
  /** The press's number, for a refusal to name. */
  readonly press: number;
};

/** Why the page did not take a press, as the phone is told ("Não há hino 999"). */
export type RemoteRefusal = Extract<PageMessage, { type: "remote-refuse" }>["reason"];

const ROLES: readonly string[] = ["comando", "palco", "transmissao"] satisfies readonly RemoteRole[];
const SIMPLE_ACTIONS: readonly string[] = ["next", "previous", "chorus", "black", "end", "present"];
const isRole = (value: unknown): value is RemoteRole => ROLES.includes(value as string);

function remotePairing(value: unknown): RemotePairing | null {
  const p = value as Partial<Record<keyof RemotePairing, unknown>> | null;
  if (typeof p !== "object" || p === null) return null;
  if (!isRole(p.role) || ![p.url, p.code, p.check, p.device].every(isString) || ![p.expires, p.wrongTries, p.refusedAddresses].every(isCount)) return null;
  return {
    role: p.role,
    url: p.url as string,
    code: p.code as string,
    expires: p.expires as number,
    check: p.check as string,
    device: p.device as string,
    wrongTries: p.wrongTries as number,
    refusedAddresses: p.refusedAddresses as number,
  };
}

/** Reads the host's status of the remote, or null when it is not one; malformed devices are left out. */
export function remoteStatus(value: unknown): RemoteStatus | null {
  const s = value as Partial<Record<keyof RemoteStatus, unknown>> | null;
  if (typeof s !== "object" || s === null) return null;
  const { enabled, port, listening, error, address, url } = s;
  const stream = readStreamLook(s.stream);
  if (typeof enabled !== "boolean" || typeof listening !== "boolean" || !isCount(port) || ![error, address, url].every(isString) || !stream) return null;
  const devices = (Array.isArray(s.devices) ? (s.devices as unknown[]) : []).flatMap((item): RemoteDevice[] => {
    const d = item as Partial<Record<keyof RemoteDevice, unknown>> | null;
    if (!d || !isString(d.id) || !isRole(d.role) || !isString(d.name) || !isCount(d.lastSeen) || !isString(d.address)) return [];
    return [{ id: d.id, role: d.role, name: d.name, lastSeen: d.lastSeen, address: d.address }];
  });
  return {
    enabled,
    port,
    listening,
    error: error as string,
    address: address as string,
    url: url as string,
    pairing: remotePairing(s.pairing),
    devices,
    stream,
  };
}

/** Reads a press relayed from a phone, or null when it is none the page knows. */
export function remoteAction(value: unknown): RemoteAction | null {
  const a = value as { action?: unknown; hymnId?: unknown; code?: unknown; text?: unknown; press?: unknown } | null;
  if (typeof a !== "object" || a === null || !isCount(a.press) || a.press < 1) return null;
  const { press } = a;
  if (SIMPLE_ACTIONS.includes(a.action as string)) return { action: a.action as "next", press };
  if (a.action !== "pick") return null;
  if (isCount(a.hymnId)) return { action: "pick", hymnId: a.hymnId, press };
  if (isString(a.text) && a.text.trim() !== "") return { action: "pick", text: a.text, press };
  if (isString(a.code) && a.code !== "") return { action: "pick", text: a.code, press };
  return null;
}

async function askStatus(message: PageMessage): Promise<RemoteStatus> {
  const status = remoteStatus(await ask(message));
  if (!status) throw new Error(`${message.type}: the host's reply is not the remote's status`);
  return status;
}

/** The remote's status; rejects without a host, which has no remote. */
export function getRemoteStatus(): Promise<RemoteStatus> {
  return askStatus({ type: "remote-status" });
}

/** Switches the remote on or off on `port`; the host keeps the choice. */
export function setRemote(enabled: boolean, port: number): Promise<RemoteStatus> {
  return askStatus({ type: "remote-set", enabled, port });
}

/** Starts a pairing for a device of `role`, in place of one running. */
export function startPairing(role: RemoteRole): Promise<RemoteStatus> {
  return askStatus({ type: "remote-pair", role });
}

export function cancelPairing(): Promise<RemoteStatus> {
  return askStatus({ type: "remote-pair-cancel" });
}

/** Accepts the Comando phone whose check code the row shows. */
export function acceptPairing(): Promise<RemoteStatus> {
  return askStatus({ type: "remote-pair-accept" });
}

/** Cuts off one device; rejects when the host could not keep the revocation (it holds for this run). */
export function revokeDevice(device: string): Promise<RemoteStatus> {
  return askStatus({ type: "remote-revoke", device });
}

export function revokeAllDevices(): Promise<RemoteStatus> {
  return askStatus({ type: "remote-revoke-all" });
}

const cut = (text: string, max: number) => [...text].slice(0, max).join("");

/**
 * Has the host put the running pairing's link on the desktop's clipboard, for a stream's browser
 * source, which has no camera to read the QR with: false when no pairing runs any more.
 */
export async function copyPairingLink(): Promise<boolean> {
  const reply = (await ask({ type: "remote-copy-link" })) as { copied?: unknown } | null;
  if (typeof reply?.copied !== "boolean") throw new Error("remote-copy-link: the host's reply is not whether it copied");
  return reply.copied;
}

/** How the stream pages draw the words; the host keeps it and tells them at once. */
export function setStreamLook(look: StreamLook): Promise<RemoteStatus> {
  return askStatus({ type: "stream-look-set", ...look });
}

/**
 * Tells the phone that pressed `press` why it did nothing, with the number or code it asked for
 * (cut to what the phone shows), or for a passage why it cannot be shown. Nothing waits on it.
 */
export function refuseRemotePress(press: number, reason: RemoteRefusal, code?: string, why?: string): void {
  if (!hasHost()) return;
  const shown = code === undefined || code === "" ? {} : { code: cut(code, LIMITS.remoteNumberChars) };
  const said = why === undefined || why === "" ? {} : { why: cut(why, LIMITS.remoteReasonChars) };
  ask({ type: "remote-refuse", press, reason, ...shown, ...said }).catch(() => undefined);
}

/** Tells the remote what is live (null: nothing is presented). Nothing waits on it. */
export function sendRemoteLive(live: RemoteLive | null, order: readonly RemoteOrderEntry[]): void {
  if (!hasHost()) return;
  ask({ type: "remote-live", live, order: [...order] }).catch(() => undefined);
}
