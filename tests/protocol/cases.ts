/**
 * The table of the protocol between the page and the host (cases.json beside this file), for the
 * TypeScript tests that read it: the page's bridge test and the browser tests' fake host. The host's
 * unit test (tests/host/host_message_test.cpp) reads the same file.
 */
import { readFileSync } from "node:fs";
import type { LiveState, OwnHymn, RemoteLive, RemoteOrderEntry, RemoteRole } from "../../ui/host/bridge";

/** A message as the host reads it: its type and the fields it uses. */
export interface ReadMessage {
  readonly type: string;
  readonly monitor?: string;
  readonly state?: LiveState;
  readonly handle?: number | null;
  readonly trash?: number;
  readonly hymn?: OwnHymn;
  readonly what?: "files" | "folder";
  readonly text?: string;
  readonly enabled?: boolean;
  readonly port?: number;
  readonly role?: RemoteRole;
  readonly device?: string;
  readonly live?: RemoteLive | null;
  readonly order?: RemoteOrderEntry[];
}

/** A message a page posts (`message`), or the text the host receives where no page could post it. */
export interface MessageCase {
  readonly name: string;
  readonly message?: unknown;
  readonly text?: string;
  /** What the host reads from it; absent when it is refused. */
  readonly parsed?: ReadMessage;
  readonly refused?: true;
}

/** A reply of the host, as the exact text it builds, and what the page makes of it. */
export interface ReplyCase {
  readonly name: string;
  readonly reply: "monitors" | "opened" | "closed" | "ready" | "own-hymns" | "own-hymn-ids" | "saved" | "deleted" | "restored" | "kept" | "chosen" | "exported" | "saved-file" | "remote-status";
  readonly json: string;
  /** The page gets the JSON as a string, to parse itself, rather than its value. */
  readonly text?: true;
  readonly page: unknown;
}

/** An event: the exact text the host builds (`json`), or a detail it never sends; what the page hands on (null: nothing). */
export interface EventCase {
  readonly name: string;
  readonly json?: string;
  readonly detail?: unknown;
  readonly page: unknown;
}

export const protocolCases = JSON.parse(readFileSync(new URL("./cases.json", import.meta.url), "utf8")) as {
  messages: MessageCase[];
  replies: ReplyCase[];
  events: EventCase[];
};

/** The value a page would post for the case, or nothing when the host's text is not JSON at all. */
export function postedValue(c: MessageCase): { value: unknown } | undefined {
  if (c.text === undefined) return { value: c.message };
  try {
    return { value: JSON.parse(c.text) };
  } catch {
    return undefined;
  }
}

/** The `detail` of the page's "orvanel-host" event for the case. */
export function eventDetail(c: EventCase): unknown {
  return c.json !== undefined ? JSON.parse(c.json) : c.detail;
}
