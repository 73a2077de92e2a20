// The fake host against the protocol's table (tests/protocol/cases.json), which the host's own
// unit test reads too: a browser test can only notice a page that sends what the host would
// refuse if the fake host refuses it as well.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { postedValue, protocolCases } from "../protocol/cases";
import { useApp } from "./browser";
import { fakeHost, installFakeHost, type HostRead } from "./fake-host";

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
  it("reads or refuses every message of the table as the host does", async () => {
    const page = await app().open({ initScript: installFakeHost });
    // A text that is no JSON at all never comes from a page.
    const cases = protocolCases.messages.flatMap((c) => {
      const posted = postedValue(c);
      return posted ? [{ name: c.name, value: posted.value, expected: c.parsed ?? "refused" }] : [];
    });
    const read = await page.evaluate(
      (values) => values.map((value) => (window as unknown as { __readHostMessage(v: unknown): HostRead }).__readHostMessage(value)),
      cases.map((c) => c.value),
    );
    const outcomes = read.map((r) => ("error" in r ? "refused" : r.message));
    expect(Object.fromEntries(cases.map((c, i) => [c.name, outcomes[i]]))).toEqual(Object.fromEntries(cases.map((c) => [c.name, c.expected])));
  });

  it("rejects a refused message and keeps nothing of it; relays only the fields it checked", async () => {
    const page = await app().open({ initScript: installFakeHost });
    expect(await post(page, { type: "open-audience", monitor: "DUMMY1" })).toEqual({ resolved: { opened: true } });
    const slide = { hymnId: 7, index: 2, size: 38, black: false };
    expect(await post(page, { type: "live", state: { ...slide, title: "x" } })).toEqual({ resolved: null });
    expect((await fakeHost(page)).last).toEqual(slide);

    for (const state of [{ ...slide, index: -1 }, { ...slide, size: Number.NaN }, { ...slide, hymnId: 0 }]) {
      expect(await post(page, { type: "live", state })).toEqual({ rejected: expect.stringMatching(/^live: state\./) as unknown });
    }
    expect((await fakeHost(page)).last).toEqual(slide);
  });

  it("answers audience-ready only to the audience page, and nothing else there", async () => {
    const page = await app().open({ initScript: installFakeHost });
    expect(await post(page, { type: "audience-ready" })).toEqual({ rejected: "audience-ready: only the audience page may ask" });
    await page.goto(`${app().server.origin}/?view=audience`);
    expect(await post(page, { type: "audience-ready" })).toEqual({ resolved: { state: null } });
    expect(await post(page, { type: "monitors" })).toEqual({ rejected: "monitors: only a main window's page may ask" });
  });
});
