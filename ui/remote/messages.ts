// What the laptop tells a paired phone or tablet over its WebSocket, read without trusting it:
// a frame that is not one of these is ignored. Lyrics and names stay strings, drawn as text.
import type { RefusedFrame } from "../../build/protocol/messages";
import { readStreamLook } from "../host/streamLook";
import type { RemoteFit, RemoteLive, RemoteOrderEntry, RemoteRole, RemoteSlide, StreamLook } from "../host/bridge";

export type { RemoteFit, RemoteLive, RemoteOrderEntry, RemoteRole, RemoteSlide, StreamLook } from "../host/bridge";

/**
 * The slide as the phone gets it: the laptop may leave the hymn's id out, and a passage of the
 * Bible carries its reference and version(s) as at the slide's foot ("João 3:16–17 · WEB"), which
 * the stream page shows under the words.
 */
export type PhoneLive = Omit<RemoteLive, "hymnId" | "fit" | "reference"> & { readonly hymnId?: number; readonly fit?: RemoteFit; readonly reference?: string };

/** Why the laptop did not take a press. */
export type RefusedReason = RefusedFrame["reason"];

export type ServerMessage =
  | { readonly type: "hello"; readonly role: RemoteRole; readonly name: string }
  | { readonly type: "state"; readonly live: PhoneLive | null; readonly order: readonly RemoteOrderEntry[] }
  /** A press the laptop did not take, and why, with the number or code asked for, or the laptop's words for a passage. */
  | { readonly type: "refused"; readonly reason: RefusedReason; readonly code?: string; readonly why?: string }
  /** The laptop is there. */
  | { readonly type: "beat" }
  /** How a Transmissão device draws the words over the camera. */
  | { readonly type: "look"; readonly look: StreamLook };

const ROLES: readonly string[] = ["comando", "palco", "transmissao"] satisfies readonly RemoteRole[];


const REASONS: readonly string[] = ["watch-only", "no-hymn", "no-passage", "unsaved", "nothing-open"] satisfies readonly RefusedReason[];

/**
 * A press sent to the laptop: the presentation's own moves, or what to make live: an entry of the
 * service order, or the field's text (a hymn's number or code, or a reference), which the laptop reads.
 */
export type PhoneAction =
  | { readonly action: "next" | "previous" | "chorus" | "black" | "end" | "present" }
  | { readonly action: "pick"; readonly hymnId: number }
  | { readonly action: "pick"; readonly text: string };

const isString = (value: unknown): value is string => typeof value === "string";
const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);

function slide(value: unknown): RemoteSlide | null {
  if (!isRecord(value)) return null;
  const { number, title, label, lines } = value;
  if (!isString(number) || !isString(title) || !isString(label) || !Array.isArray(lines) || !lines.every(isString)) return null;
  return { number, title, label, lines };
}

/** The whole hymn to fit by, or undefined for none (or none the page can use). */
function fit(value: unknown): RemoteFit | undefined {
  if (!isRecord(value) || !Array.isArray(value.lines) || !value.lines.every(isString)) return undefined;
  const { rows } = value;
  return typeof rows === "number" && Number.isInteger(rows) && rows >= 1 ? { lines: value.lines, rows } : undefined;
}

function live(value: unknown): PhoneLive | null | undefined {
  if (value === null) return null;
  const shown = slide(value);
  if (!shown || !isRecord(value) || typeof value.black !== "boolean") return undefined;
  const next = value.next === null || value.next === undefined ? null : slide(value.next);
  const hymnId = typeof value.hymnId === "number" ? value.hymnId : undefined;
  const whole = fit(value.fit);
  const reference = isString(value.reference) && value.reference !== "" ? value.reference : undefined;
  return {
    ...shown,
    black: value.black,
    next,
    ...(hymnId === undefined ? {} : { hymnId }),
    ...(whole === undefined ? {} : { fit: whole }),
    ...(reference === undefined ? {} : { reference }),
  };
}

/** Reads one text frame from the laptop, or null when it is none of its messages. */
export function readServerMessage(text: string): ServerMessage | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(value)) return null;
  switch (value.type) {
    case "hello":
      return ROLES.includes(value.role as string) && isString(value.name) ? { type: "hello", role: value.role as RemoteRole, name: value.name } : null;
    case "state": {
      const shown = live(value.live);
      if (shown === undefined || !Array.isArray(value.order)) return null;
      const order = value.order.flatMap((entry: unknown): RemoteOrderEntry[] =>
        isRecord(entry) && typeof entry.id === "number" && isString(entry.number) && isString(entry.title)
          ? [{ id: entry.id, number: entry.number, title: entry.title }]
          : [],
      );
      return { type: "state", live: shown, order };
    }
    case "refused":
      if (!REASONS.includes(value.reason as string)) return null;
      return {
        type: "refused",
        reason: value.reason as RefusedReason,
        ...(isString(value.code) ? { code: value.code } : {}),
        ...(isString(value.why) && value.why !== "" ? { why: value.why } : {}),
      };
    case "beat":
      return { type: "beat" };
    case "look": {
      const look = readStreamLook(value);
      return look && { type: "look", look };
    }
    default:
      return null;
  }
}
