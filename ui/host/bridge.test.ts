// The bridge against the protocol's table (tests/protocol/cases.json), which the host's own unit
// test reads too: the page reads the host's exact replies and events as meant, and posts each
// request in the form the host reads.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { eventDetail, protocolCases, type ReadMessage } from "../../tests/protocol/cases";
import {
  acceptPairing,
  audienceReady,
  chooseImport,
  cancelPairing,
  getRemoteStatus,
  revokeAllDevices,
  revokeDevice,
  sendRemoteLive,
  setRemote,
  startPairing,
  closeAudience,
  deleteOwnHymn,
  exportOwnHymn,
  exportOwnHymns,
  importDropped,
  keepOwnHymn,
  listMonitors,
  listOwnHymns,
  onHostEvent,
  openAudience,
  openServiceFile,
  restoreOwnHymn,
  saveOwnHymn,
  saveServiceFile,
  sendLive,
  type HostEvent,
  type OwnHymn,
} from "./bridge";

let posted: unknown[];
let answer: unknown;

beforeEach(() => {
  posted = [];
  answer = null;
  // The web view's page as far as the bridge sees it: a window for the host's events and the
  // host's message handler on `webkit`.
  vi.stubGlobal("window", new EventTarget());
  vi.stubGlobal("webkit", {
    messageHandlers: {
      orvanel: {
        postMessage(message: unknown) {
          posted.push(message);
          return Promise.resolve(answer);
        },
      },
    },
  });
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("the host's events", () => {
  it.each(protocolCases.events.map((c) => [c.name, c] as const))("%s", (_name, c) => {
    const heard: HostEvent[] = [];
    const stop = onHostEvent((event) => heard.push(event));
    window.dispatchEvent(new CustomEvent("orvanel-host", { detail: eventDetail(c) }));
    stop();
    expect(heard).toEqual(c.page === null ? [] : [c.page]);
  });
});

describe("the host's replies", () => {
  const ask = {
    monitors: () => listMonitors(),
    opened: () => openAudience("DUMMY1"),
    closed: () => closeAudience(),
    ready: () => audienceReady(),
    "own-hymns": () => listOwnHymns(),
    saved: () => saveOwnHymn(null, {} as OwnHymn),
    deleted: () => deleteOwnHymn(1),
    restored: () => restoreOwnHymn(1),
    kept: () => keepOwnHymn(1),
    // The bytes as text, as the table gives them.
    chosen: async () => {
      const chosen = await chooseImport("files");
      return { files: chosen.files.map((file) => ({ name: file.name, text: new TextDecoder().decode(file.bytes) })), skipped: chosen.skipped };
    },
    exported: () => exportOwnHymns(),
    "saved-file": () => saveServiceFile("{}"),
    "remote-status": () => getRemoteStatus(),
  };
  it.each(protocolCases.replies.map((c) => [c.name, c] as const))("%s", async (_name, c) => {
    answer = c.text ? c.json : JSON.parse(c.json);
    expect((await ask[c.reply]()) ?? null).toEqual(c.page);
  });
});

describe("the requests it posts", () => {
  // Each distinct message the host reads, made the page's way: the bridge must post exactly that,
  // with the names the host looks for and nothing it would have to ignore.
  const send: Partial<Record<string, (read: ReadMessage) => Promise<unknown>>> = {
    monitors: () => listMonitors(),
    "open-audience": (read) => openAudience(read.monitor!),
    "close-audience": () => closeAudience(),
    live: (read) => Promise.resolve(sendLive(read.state!)),
    "audience-ready": () => audienceReady(),
    "own-hymns": () => listOwnHymns(),
    "save-hymn": (read) => saveOwnHymn(read.handle!, read.hymn!),
    "delete-hymn": (read) => deleteOwnHymn(read.handle!),
    "restore-hymn": (read) => restoreOwnHymn(read.trash!),
    "keep-hymn": (read) => keepOwnHymn(read.handle!),
    "choose-import": (read) => chooseImport(read.what!),
    "import-dropped": () => importDropped(),
    "export-hymn": (read) => exportOwnHymn(read.handle!),
    "export-hymns": () => exportOwnHymns(),
    "save-service": (read) => saveServiceFile(read.text!),
    "open-service": () => openServiceFile(),
    "remote-status": () => getRemoteStatus(),
    "remote-set": (read) => setRemote(read.enabled!, read.port!),
    "remote-pair": (read) => startPairing(read.role!),
    "remote-pair-cancel": () => cancelPairing(),
    "remote-pair-accept": () => acceptPairing(),
    "remote-revoke": (read) => revokeDevice(read.device!),
    "remote-revoke-all": () => revokeAllDevices(),
    "remote-live": (read) => Promise.resolve(sendRemoteLive(read.live!, read.order!)),
  };
  const read = [...new Map(protocolCases.messages.flatMap((c) => (c.parsed ? [[JSON.stringify(c.parsed), c.parsed] as const] : []))).values()];

  it("covers every kind of message the host reads", () => {
    expect(new Set(read.map((message) => message.type))).toEqual(new Set(Object.keys(send)));
  });

  it.each(read.map((message) => [JSON.stringify(message), message] as const))("%s", async (_name, message) => {
    const request = send[message.type];
    if (!request) throw new Error(`no request of the bridge posts ${message.type}`);
    // What the host answers is the replies' concern; a null answer may well be refused here.
    await request(message).catch(() => undefined);
    expect(posted).toEqual([message]);
  });
});

describe("own hymns", () => {
  it("rejects a reply that does not say where the hymn went, so the page never thinks it kept", async () => {
    const attempts = [
      [() => saveOwnHymn(null, {} as OwnHymn), [null, {}, { handle: 1 }, { handle: "1", id: 1000000 }]],
      [() => deleteOwnHymn(1), [null, {}, { trash: null }]],
      [() => restoreOwnHymn(1), [null, { trash: 1 }]],
      [() => keepOwnHymn(1), [null, { trash: 1 }, { trash: [1, "2"] }]],
    ] as const;
    for (const [request, answers] of attempts) {
      for (const reply of answers) {
        answer = reply;
        await expect(request(), JSON.stringify(reply)).rejects.toThrow();
      }
    }
  });

  it("without a host lists none and keeps nothing", async () => {
    vi.stubGlobal("webkit", undefined);
    expect(await listOwnHymns()).toEqual({ hymns: [], trash: [], unreadable: [] });
    await expect(saveOwnHymn(null, {} as OwnHymn)).rejects.toThrow();
    await expect(deleteOwnHymn(1)).rejects.toThrow();
  });
});

describe("the remote", () => {
  it("rejects a reply that is not the remote's status, so the row never shows a state the host does not have", async () => {
    for (const reply of [null, {}, { enabled: true, port: "8741", listening: true, error: "", address: "", url: "", pairing: null, devices: [] }]) {
      answer = reply;
      await expect(getRemoteStatus(), JSON.stringify(reply)).rejects.toThrow();
      await expect(revokeDevice("0123456789abcdef"), JSON.stringify(reply)).rejects.toThrow();
    }
  });

  it("without a host has no remote, and relays nothing", async () => {
    vi.stubGlobal("webkit", undefined);
    await expect(getRemoteStatus()).rejects.toThrow();
    sendRemoteLive(null, []);
    expect(posted).toEqual([]);
  });
});
