/**
 * The table of the protocol's cases between the page and the host (cases.json beside this file),
 * for the TypeScript tests that read it: the page's bridge test and the browser tests' fake host.
 * The host's unit test (tests/host/host_message_test.cpp) reads the same file; the kinds of
 * message themselves are the message table's (protocol/messages.json).
 */
import { readFileSync } from "node:fs";
import type { PageMessage, PageReplyName, RefusalCode } from "../../build/protocol/messages";

/** A message a page posts (`message`), or the text the host receives where no page could post it. */
export interface MessageCase {
  readonly name: string;
  readonly message?: unknown;
  readonly text?: string;
  /** The page that posts it: a main window's unless it says the audience page. */
  readonly from?: "audience";
  /** What the host reads from it: its type and the fields it uses; absent when it is refused. */
  readonly parsed?: PageMessage;
  /** The refusal's code. */
  readonly refused?: RefusalCode;
}

/** A reply of the host, as the exact text it builds, and what the page makes of it. */
export interface ReplyCase {
  readonly name: string;
  readonly reply: PageReplyName;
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

/**
 * The value a page would post for the case, or nothing where no page could post it: a text that is
 * not JSON at all, or one with a number beyond a double, which JavaScript has no value for.
 */
export function postedValue(c: MessageCase): { value: unknown } | undefined {
  if (c.text === undefined) return { value: c.message };
  let value: unknown;
  try {
    value = JSON.parse(c.text);
  } catch {
    return undefined;
  }
  const finite = (item: unknown): boolean =>
    typeof item === "number" ? Number.isFinite(item) : typeof item !== "object" || item === null || Object.values(item).every(finite);
  return finite(value) ? { value } : undefined;
}

/** The `detail` of the page's "orvanel-host" event for the case. */
export function eventDetail(c: EventCase): unknown {
  return c.json !== undefined ? JSON.parse(c.json) : c.detail;
}
