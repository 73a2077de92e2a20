// The host's news as the page's views hear them: each event of the message table read by its own
// reader, so that a malformed one is ignored (or its malformed entries left out) rather than
// handed on.
import type { BibleImportProgressEvent, HostEventType } from "../../build/protocol/messages";
import { isCount, isString, listenToHost } from "./channel";
import { ownHymnChanges, type OwnHymnNews } from "./ownHymns";
import { liveState, monitorList, type LiveState, type Monitor } from "./projector";
import { remoteAction, remoteStatus, type RemoteAction, type RemoteStatus } from "./remote";

/** The host's news, as the page reads it from the `detail` of an `orvanel-host` event. */
export type HostEvent =
  | { readonly type: "monitors"; readonly monitors: readonly Monitor[] }
  | { readonly type: "audience-closed" }
  /** The audience page died three times within a minute: the host shows its own idle screen. */
  | { readonly type: "audience-failed" }
  | { readonly type: "live"; readonly state: LiveState }
  /** What changed in the own hymns' folder, by handle, and the version of the host's index it brings. */
  | ({ readonly type: "own-hymns-changed" } & OwnHymnNews)
  | ({ readonly type: "remote-status" } & RemoteStatus)
  /** A press on a paired phone: sent to the one window that is presenting, or was focused last. */
  | ({ readonly type: "remote-action" } & RemoteAction)
  /** How far the Bible import this page started has come. */
  | BibleImportProgressEvent
  /** A Bible was installed or removed. */
  | { readonly type: "bibles-changed" };

type Detail = { readonly [field: string]: unknown };

/** One reader per event of the table: a new event there fails the type check until it has one. */
const READERS: { readonly [type in HostEventType]: (detail: Detail) => Extract<HostEvent, { type: type }> | null } = {
  monitors: (detail) => ({ type: "monitors", monitors: monitorList(detail.monitors) }),
  "audience-closed": () => ({ type: "audience-closed" }),
  "audience-failed": () => ({ type: "audience-failed" }),
  live: (detail) => {
    const state = liveState(detail.state);
    return state && { type: "live", state };
  },
  "own-hymns-changed": (detail) => {
    const news = ownHymnChanges(detail);
    return news && { type: "own-hymns-changed", ...news };
  },
  "remote-status": (detail) => {
    const status = remoteStatus(detail);
    return status && { type: "remote-status", ...status };
  },
  "remote-action": (detail) => {
    const action = remoteAction(detail);
    return action && { type: "remote-action", ...action };
  },
  "bible-import-progress": ({ file, done, files, read, total }) =>
    isString(file) && isCount(done) && isCount(files) && isCount(read) && isCount(total)
      ? { type: "bible-import-progress", file, done, files, read, total }
      : null,
  "bibles-changed": () => ({ type: "bibles-changed" }),
};

/** Calls `listener` with each piece of the host's news until the returned function is called. */
export function onHostEvent(listener: (event: HostEvent) => void): () => void {
  return listenToHost((detail) => {
    const type = (detail as { type?: unknown } | null)?.type;
    if (typeof type !== "string" || !Object.hasOwn(READERS, type)) return;
    const event = READERS[type as HostEventType](detail as Detail);
    if (event) listener(event);
  });
}
