// The bridge against the protocol's table (tests/protocol/cases.json), which the host's own unit
// test reads too: the page reads the host's exact replies and events as meant, and posts each
// request in the form the host reads.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PageMessageOf, PageMessageType, PageReplyName } from "../../build/protocol/messages";
import { eventDetail, protocolCases } from "../../tests/protocol/cases";
import {
  acceptPairing,
  audienceReady,
  chooseImport,
  cancelPairing,
  copyPairingLink,
  getRemoteStatus,
  revokeAllDevices,
  revokeDevice,
  refuseRemotePress,
  sendRemoteLive,
  setRemote,
  setStreamLook,
  startPairing,
  closeAudience,
  deleteOwnHymn,
  exportOwnHymn,
  exportOwnHymns,
  followOwnHymns,
  importDropped,
  keepOwnHymn,
  listMonitors,
  listOwnHymnIds,
  listOwnHymns,
  onHostEvent,
  openAudience,
  openServiceFile,
  restoreOwnHymn,
  saveOwnHymn,
  saveServiceFile,
  sendLive,
  HostRefusal,
  REFUSAL_TEXT,
  refusalText,
  savingRefusalText,
  exportUsage,
  recordUsage,
  usageReport,
  type HostEvent,
  type OwnHymn,
  type RemoteLive,
} from "./bridge";
import {
  askBibleBooks,
  askChapter,
  askPassage,
  cancelBibleImport,
  importBibleAgain,
  importBibleFiles,
  importDroppedBibles,
  listBibles,
  removeBible,
  searchBible,
} from "./bibles";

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
  // One request per kind of reply of the table: a new kind there fails the type check until it has one.
  const ask: { readonly [reply in PageReplyName]: () => Promise<unknown> } = {
    monitors: () => listMonitors(),
    opened: () => openAudience("DUMMY1"),
    closed: () => closeAudience(),
    ready: () => audienceReady(),
    "own-hymns": async () => {
      const { version, list } = await listOwnHymns();
      return { version, ...list };
    },
    "own-hymn-ids": () => listOwnHymnIds(),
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
    copied: () => copyPairingLink(),
    "usage-recorded": () => recordUsage({ hymn: "hino:12", number: "12", title: "Castelo forte", authors: [], copyright: "", ccli: "" }),
    "usage-report": () => usageReport(),
    "usage-exported": () => exportUsage({ from: "2024-09-09", to: "2025-03-09" }),
    bibles: () => listBibles(),
    "bible-books": () => askBibleBooks("a.sqlite"),
    "bible-verses": () => askChapter("a.sqlite", "John", 3),
    "bible-imported": () => importBibleFiles(),
    "bible-removed": () => removeBible("a.sqlite"),
  };
  it.each(protocolCases.replies.map((c) => [c.name, c] as const))("%s", async (_name, c) => {
    answer = c.text ? c.json : JSON.parse(c.json);
    expect((await ask[c.reply]()) ?? null).toEqual(c.page);
  });
});

describe("the requests it posts", () => {
  // Each distinct message the host reads, made the page's way: the bridge must post exactly that,
  // with the names the host looks for and nothing it would have to ignore.
  // One request of the bridge per message of the table: a new message there fails the type check
  // until the bridge can post it.
  const send: { readonly [type in PageMessageType]: (read: PageMessageOf<type>) => Promise<unknown> } = {
    monitors: () => listMonitors(),
    "open-audience": (read) => openAudience(read.monitor),
    "close-audience": () => closeAudience(),
    live: (read) => Promise.resolve(sendLive(read.state)),
    "audience-ready": () => audienceReady(),
    "own-hymns": () => listOwnHymns(),
    "own-hymn-ids": () => listOwnHymnIds(),
    "save-hymn": (read) => saveOwnHymn(read.handle, read.hymn),
    "delete-hymn": (read) => deleteOwnHymn(read.handle),
    "restore-hymn": (read) => restoreOwnHymn(read.trash),
    "keep-hymn": (read) => keepOwnHymn(read.handle),
    "choose-import": (read) => chooseImport(read.what),
    "import-dropped": () => importDropped(),
    "export-hymn": (read) => exportOwnHymn(read.handle),
    "export-hymns": () => exportOwnHymns(),
    "save-service": (read) => saveServiceFile(read.text),
    "open-service": () => openServiceFile(),
    "remote-status": () => getRemoteStatus(),
    "remote-set": (read) => setRemote(read.enabled, read.port),
    "remote-pair": (read) => startPairing(read.role),
    "remote-pair-cancel": () => cancelPairing(),
    "remote-copy-link": () => copyPairingLink(),
    "stream-look-set": (read) => setStreamLook({ place: read.place, band: read.band, backdrop: read.backdrop, mark: read.mark }),
    "remote-pair-accept": () => acceptPairing(),
    "remote-revoke": (read) => revokeDevice(read.device),
    "remote-revoke-all": () => revokeAllDevices(),
    "remote-live": (read) => Promise.resolve(sendRemoteLive(read.live as RemoteLive | null, read.order)),
    "usage-shown": ({ hymn, number, title, authors, copyright, ccli }) => recordUsage({ hymn, number, title, authors, copyright, ccli }),
    "usage-report": ({ from, to }) => usageReport({ from, to }),
    "usage-export": ({ from, to }) => exportUsage({ from, to }),
    "remote-refuse": (read) => Promise.resolve(refuseRemotePress(read.press, read.reason, read.code, read.why)),
    bibles: () => listBibles(),
    "bible-books": (read) => askBibleBooks(read.bible),
    "bible-chapter": (read) => askChapter(read.bible, read.book, read.chapter),
    "bible-passage": (read) => askPassage(read.bible, read.ranges),
    "bible-search": (read) => searchBible(read.bible, read.words),
    "bible-import-files": () => importBibleFiles(),
    "bible-import-dropped": () => importDroppedBibles(),
    "bible-import-again": (read) => importBibleAgain(read.pending, read.choice),
    "bible-import-cancel": () => Promise.resolve(cancelBibleImport()),
    "bible-remove": (read) => removeBible(read.bible),
  };
  const read = [...new Map(protocolCases.messages.flatMap((c) => (c.parsed ? [[JSON.stringify(c.parsed), c.parsed] as const] : []))).values()];

  it("covers every kind of message the host reads", () => {
    expect(new Set(read.map((message) => message.type))).toEqual(new Set(Object.keys(send)));
  });

  it.each(read.map((message) => [JSON.stringify(message), message] as const))("%s", async (_name, message) => {
    const request = send[message.type] as (read: typeof message) => Promise<unknown>;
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
    expect(await listOwnHymns()).toEqual({ version: 0, list: { hymns: [], trash: [], unreadable: [] } });
    expect(await listOwnHymnIds()).toEqual([]);
    await expect(saveOwnHymn(null, {} as OwnHymn)).rejects.toThrow();
    await expect(deleteOwnHymn(1)).rejects.toThrow();
  });
});

describe("following the own hymns from the start", () => {
  const trashed = (title: string, trash = 1) => ({ trash, title, file: `${title}.xml`, deleted: 0 });
  const listing = (version: number, ...titles: string[]) => JSON.stringify({ version, hymns: [], trash: titles.map((title, i) => trashed(title, i + 1)), unreadable: [] });
  const news = (version: number, change: object) =>
    window.dispatchEvent(new CustomEvent("orvanel-host", { detail: { type: "own-hymns-changed", version, hymns: [], trash: [], unreadable: [], removed: [], ...change } }));
  const replies: Record<string, () => unknown> = {};
  beforeEach(() => {
    vi.stubGlobal("webkit", {
      messageHandlers: {
        orvanel: {
          postMessage(message: { type: string }) {
            posted.push(message.type);
            return Promise.resolve(replies[message.type]?.());
          },
        },
      },
    });
  });
  /** The titles of the trash at each list the views heard. */
  const follow = (feed: ReturnType<typeof followOwnHymns>) => {
    const heard: string[][] = [];
    feed.follow((got) => heard.push(got.trash.map((entry) => entry.title)));
    return heard;
  };

  it("asks only for the numbers before the first frame, and for the whole list once a view follows", async () => {
    replies["own-hymn-ids"] = () => JSON.stringify({ ids: [1000001, 1000002, "3"] });
    replies["own-hymns"] = () => listing(4, "Da resposta");
    const feed = followOwnHymns(500);
    expect(await feed.first).toEqual([1000001, 1000002]);
    expect(posted).toEqual(["own-hymn-ids"]);
    const heard = follow(feed);
    await vi.waitFor(() => expect(heard).toEqual([["Da resposta"]]));
    feed.follow(() => undefined);
    expect(posted).toEqual(["own-hymn-ids", "own-hymns"]);
  });

  it("applies on the whole list the news that came before it, and none that it already holds", async () => {
    let release: (text: string) => void = () => undefined;
    replies["own-hymn-ids"] = () => JSON.stringify({ ids: [] });
    replies["own-hymns"] = () => new Promise<string>((resolve) => (release = resolve));
    const feed = followOwnHymns(500);
    await feed.first;
    const heard = follow(feed);
    await vi.waitFor(() => expect(posted).toContain("own-hymns"));
    // Version 3 is in the list already (a second trash entry, which 4 then removes again).
    news(3, { trash: [trashed("Já na lista", 2)] });
    news(4, { trash: [trashed("Da notícia", 3)], removed: [2] });
    release(listing(3, "Da resposta", "Já na lista"));
    await vi.waitFor(() => expect(heard).toEqual([["Da resposta", "Da notícia"]]));
    news(5, { removed: [1] });
    await vi.waitFor(() => expect(heard.at(-1)).toEqual(["Da notícia"]));
    expect(posted.filter((type) => type === "own-hymns")).toHaveLength(1);
  });

  it("asks for the whole list again when news goes missing", async () => {
    replies["own-hymn-ids"] = () => JSON.stringify({ ids: [] });
    replies["own-hymns"] = () => listing(1, "Primeira");
    const feed = followOwnHymns(500);
    const heard = follow(feed);
    await vi.waitFor(() => expect(heard).toEqual([["Primeira"]]));
    replies["own-hymns"] = () => listing(3, "Primeira", "Terceira");
    news(3, { trash: [trashed("Terceira", 2)] });
    await vi.waitFor(() => expect(heard.at(-1)).toEqual(["Primeira", "Terceira"]));
    expect(posted.filter((type) => type === "own-hymns")).toHaveLength(2);
  });

  it("tells the views of a change as it comes, before the reply that follows it", async () => {
    replies["own-hymn-ids"] = () => JSON.stringify({ ids: [] });
    replies["own-hymns"] = () => listing(1, "Primeira");
    const feed = followOwnHymns(500);
    const heard = follow(feed);
    await vi.waitFor(() => expect(heard).toHaveLength(1));
    news(2, { trash: [trashed("Segunda", 2)] });
    expect(heard).toEqual([["Primeira"], ["Primeira", "Segunda"]]);
  });

  it("starts without the numbers when the host does not answer within the bound", async () => {
    vi.useFakeTimers();
    try {
      replies["own-hymn-ids"] = () => new Promise(() => undefined);
      const feed = followOwnHymns(500);
      vi.advanceTimersByTime(500);
      expect(await feed.first).toBeUndefined();
    } finally {
      vi.useRealTimers();
    }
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

describe("the host's refusals", () => {
  // The host's error text as WebKit hands it to the page: "<type>: <code>", with " (<detail>)".
  it.each([
    ["a hymn too long, in the editor's words", "save-hymn: too-long (hymn.title: a text of at most 200 characters)", "save-hymn", "too-long", "O hino é grande demais: no máximo 200 caracteres num campo, 500 numa linha, 200 linhas numa parte e 100 partes."],
    ["a file gone from the folder", "restore-hymn: unknown-file", "restore-hymn", "unknown-file", "O ficheiro deste hino já não está na pasta."],
    ["a code without a text of its own says what the host said", "save-hymn: io (Permission denied)", "save-hymn", "io", "Não foi possível guardar o hino (save-hymn: io (Permission denied))."],
    ["a message the host could not read has no type", "message-too-large", "", "message-too-large", "Não foi possível guardar o hino (message-too-large)."],
    ["a word that is no code of the table's", "save-hymn: hymn", "save-hymn", undefined, "Não foi possível guardar o hino (save-hymn: hymn)."],
  ])("%s", async (_name, text, type, code, said) => {
    vi.stubGlobal("webkit", { messageHandlers: { orvanel: { postMessage: () => Promise.reject(new Error(text)) } } });
    const refused = await saveOwnHymn(null, {} as OwnHymn).catch((error: unknown) => error);
    expect(refused).toBeInstanceOf(HostRefusal);
    expect(refused).toMatchObject({ message: text, type, code });
    expect(savingRefusalText(refused)).toBe(said);
  });

  it("gives a text to every code a person can meet in the editor or the import", () => {
    for (const code of ["too-long", "title", "parts", "order", "ccli", "text", "empty", "unknown-file"] as const) {
      expect(refusalText(new Error(`save-hymn: ${code}`)), code).toBe(REFUSAL_TEXT[code]);
      expect(REFUSAL_TEXT[code], code).toMatch(/^[A-ZÁÉÍÓÚ].*\.$/);
    }
  });
});
