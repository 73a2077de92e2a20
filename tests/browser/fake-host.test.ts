// The fake host against the protocol's table (tests/protocol/cases.json), which the host's own
// unit test reads too: a browser test can only notice a page that sends what the host would
// refuse if the fake host refuses it as well.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { postedValue, protocolCases } from "../protocol/cases";
import { useApp } from "./browser";
import type { OwnHymn, OwnHymnEntry } from "../../ui/host/bridge";
import { fakeHost, installFakeHost, ownHymnFolder, sent, setOwnHymns, type AskingPage, type HostRead } from "./fake-host";

const app = useApp();

/** Posts `message` as the page would; what the Promise settled with. */
const post = (page: Page, message: unknown) =>
  page.evaluate(async (message) => {
    const handler = (window as unknown as { webkit: { messageHandlers: { orvanel: { postMessage(m: unknown): Promise<unknown> } } } }).webkit
      .messageHandlers.orvanel;
    try {
      return { resolved: await handler.postMessage(message) };
    } catch (error) {
      return { rejected: (error as Error).message };
    }
  }, message);

describe("the fake host", () => {
  it("reads or refuses every message of the table of cases as the host does, with the host's codes", async () => {
    const page = await app().open({ initScript: installFakeHost });
    // A text that is no JSON at all never comes from a page.
    const cases = protocolCases.messages.flatMap((c) => {
      const posted = postedValue(c);
      const from: AskingPage = c.from ?? "main-window";
      return posted ? [{ name: c.name, value: posted.value, from, expected: c.parsed ?? { refused: c.refused } }] : [];
    });
    const read = await page.evaluate(
      (posts) => posts.map(({ value, from }) => (window as unknown as { __readHostMessage(v: unknown, from: string): HostRead }).__readHostMessage(value, from)),
      cases.map((c) => ({ value: c.value, from: c.from })),
    );
    const outcomes = read.map((r) => ("error" in r ? { refused: r.code } : r.message));
    expect(Object.fromEntries(cases.map((c, i) => [c.name, outcomes[i]]))).toEqual(Object.fromEntries(cases.map((c) => [c.name, c.expected])));
  });

  it("rejects a refused message and keeps nothing of it; relays only the fields it checked", async () => {
    const page = await app().open({ initScript: installFakeHost });
    // The page has listed the monitors first: an audience it found already open would make it send
    // its own live state, at a moment of its own, among the test's.
    await expect.poll(async () => (await sent(page, "monitors")).length).toBeGreaterThan(0);
    expect(await post(page, { type: "open-audience", monitor: "DUMMY1" })).toEqual({ resolved: { opened: true } });
    const slide = { hymnId: 7, index: 2, size: 38, black: false };
    expect(await post(page, { type: "live", state: { ...slide, title: "x" } })).toEqual({ resolved: null });
    expect((await fakeHost(page)).last).toEqual(slide);

    for (const state of [{ ...slide, index: -1 }, { ...slide, size: Number.NaN }, { ...slide, hymnId: 0 }]) {
      expect(await post(page, { type: "live", state })).toEqual({ rejected: expect.stringMatching(/^live: (out-of-range|malformed) \(state\./) as unknown });
    }
    expect((await fakeHost(page)).last).toEqual(slide);
  });

  it("answers audience-ready only to the audience page, and nothing else there", async () => {
    const page = await app().open({ initScript: installFakeHost });
    expect(await post(page, { type: "audience-ready" })).toEqual({ rejected: "audience-ready: wrong-page (only the audience page may ask)" });
    await page.goto(`${app().server.origin}/?view=audience`);
    expect(await post(page, { type: "audience-ready" })).toEqual({ resolved: { state: null } });
    expect(await post(page, { type: "monitors" })).toEqual({ rejected: "monitors: wrong-page (only a main window's page may ask)" });
  });

  it("keeps own hymns in its folder as the host does: save, delete, restore, keep one copy, each change told", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await page.evaluate(() => {
      (window as unknown as { __heard: unknown[] }).__heard = [];
      window.addEventListener("orvanel-host", (event) => (window as unknown as { __heard: unknown[] }).__heard.push((event as CustomEvent).detail));
    });
    const heard = () =>
      page.evaluate(() => (window as unknown as { __heard: { type: string; version: number; hymns: OwnHymnEntry[]; removed: number[] }[] }).__heard);
    const hymn: OwnHymn = {
      identity: "",
      title: "Ao Senhor",
      otherTitles: [],
      code: "S1",
      reference: "",
      parts: [{ kind: "verse", name: "", lines: ["Ao Senhor cantai"] }],
      order: "",
      authors: [],
      copyright: "",
      ccli: "",
    };
    const saved = (await post(page, { type: "save-hymn", handle: null, hymn })) as { resolved: { handle: number; id: number } };
    const [entry] = (await ownHymnFolder(page)).hymns;
    expect(entry).toMatchObject({ handle: saved.resolved.handle, id: saved.resolved.id, file: "Ao Senhor.xml", duplicate: false });
    expect(entry!.hymn.identity).toMatch(/^[0-9a-f-]{36}$/);
    expect(entry!.hymn.parts[0]!.name).toBe("v1");
    await expect.poll(async () => (await heard()).at(-1)).toMatchObject({ type: "own-hymns-changed", version: 1, hymns: [{ handle: entry!.handle }] });

    // A second save of the same handle keeps its identity, so its store number.
    expect(await post(page, { type: "save-hymn", handle: entry!.handle, hymn: { ...hymn, title: "Ao Rei" } })).toEqual({ resolved: saved.resolved });

    const deleted = (await post(page, { type: "delete-hymn", handle: entry!.handle })) as { resolved: { trash: number } };
    await expect.poll(async () => (await heard()).at(-1)).toMatchObject({ version: 3, hymns: [], removed: [entry!.handle] });
    expect(await ownHymnFolder(page)).toMatchObject({ hymns: [], trash: [{ trash: deleted.resolved.trash, title: "Ao Rei" }] });
    expect(await post(page, { type: "delete-hymn", handle: entry!.handle })).toEqual({ rejected: "delete-hymn: unknown-file" });
    const restored = (await post(page, { type: "restore-hymn", trash: deleted.resolved.trash })) as { resolved: { handle: number } };
    expect(restored.resolved.handle).not.toBe(entry!.handle);
    expect(await ownHymnFolder(page)).toMatchObject({ hymns: [{ id: saved.resolved.id, hymn: { title: "Ao Rei" } }], trash: [] });

    // Another program's copy of the same hymn: both are marked until one is kept.
    const [back] = (await ownHymnFolder(page)).hymns;
    await setOwnHymns(page, [back!, { ...back!, handle: 50, file: "Ao Rei (conflito).xml" }]);
    expect((await ownHymnFolder(page)).hymns.map((item) => item.duplicate)).toEqual([true, true]);
    const kept = (await post(page, { type: "keep-hymn", handle: 50 })) as { resolved: { trash: number[] } };
    expect(kept.resolved.trash).toHaveLength(1);
    expect(await ownHymnFolder(page)).toMatchObject({ hymns: [{ handle: 50, duplicate: false }], trash: [{ file: "Ao Senhor.xml" }] });
  });

  it("lets the audience page list the own hymns but change none", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await page.goto(`${app().server.origin}/?view=audience`);
    // The list comes as its JSON text, as the host sends it.
    expect(await post(page, { type: "own-hymns" })).toEqual({ resolved: JSON.stringify({ version: 0, hymns: [], trash: [], unreadable: [] }) });
    expect(await post(page, { type: "delete-hymn", handle: 1 })).toEqual({ rejected: "delete-hymn: wrong-page (only a main window's page may ask)" });
    expect(await post(page, { type: "own-hymn-ids" })).toEqual({ rejected: "own-hymn-ids: wrong-page (only a main window's page may ask)" });
  });

  it("refuses a message over 256 KiB", async () => {
    const page = await app().open({ initScript: installFakeHost });
    const lines = Array.from({ length: 200 }, () => "é".repeat(500));
    const parts = Array.from({ length: 2 }, () => ({ kind: "verse", name: "", lines }));
    const hymn = { identity: "", title: "x", otherTitles: [], code: "", reference: "", parts, order: "", authors: [], copyright: "", ccli: "" };
    expect(await post(page, { type: "save-hymn", handle: null, hymn })).toEqual({ rejected: "message-too-large" });
    expect((await ownHymnFolder(page)).hymns).toEqual([]);
  });
});
