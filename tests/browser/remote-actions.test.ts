// A paired phone's presses, as the host delivers them (remote-action events), in the single-window
// presentation and the operator view alike, and what the presenting page relays (remote-live).
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { OwnHymnEntry, RemoteLive } from "../../ui/host/bridge";
import { useApp } from "./browser";
import { fakeHost, installFakeHost, remoteAction, sent, setOwnHymns, unplug } from "./fake-host";
import { currentIndex, shippedHymn } from "./presentation-page";

const app = useApp();

/** The last relay the page sent: what the phones show. */
async function relayed(page: Page): Promise<{ live: RemoteLive | null; order: { id: number; number: string; title: string }[] } | undefined> {
  const last = (await sent(page, "remote-live")).at(-1);
  return last && { live: last.live as RemoteLive | null, order: last.order as { id: number; number: string; title: string }[] };
}
const liveLabel = async (page: Page) => (await relayed(page))?.live?.label;

/** The library with the fake host and no projector: "Projectar" is the single-window presentation. */
async function oneScreen(): Promise<Page> {
  const page = await app().open({ initScript: installFakeHost });
  await unplug(page, "DUMMY1");
  return page;
}

const hymn1 = shippedHymn(1);

const OWN: OwnHymnEntry = {
  handle: 1,
  id: 0,
  file: "Grande.xml",
  modified: 0,
  duplicate: false,
  hymn: {
    identity: "0b1e9a5c-3f2d-4c8e-9a1b-2c3d4e5f6a7b",
    title: "Grande é o Senhor",
    otherTitles: [],
    code: "S12",
    reference: "",
    parts: [
      { kind: "verse", name: "v1", lines: ["Grande é o Senhor"] },
      { kind: "bridge", name: "b", lines: ["Santo, santo"] },
    ],
    order: "V1 B V1",
    authors: [],
    copyright: "",
    ccli: "",
  },
};

describe("a phone's presses in the single-window presentation", () => {
  it("presents the open hymn, steps, adds the chorus, blacks out and ends, relaying each live slide", async () => {
    const page = await oneScreen();
    await remoteAction(page, "present");
    await page.locator(".presentation").waitFor();
    await expect.poll(() => relayed(page)).toEqual({
      live: {
        hymnId: 1,
        number: "1",
        title: hymn1.title,
        label: "Verso 1",
        lines: [...hymn1.verses[0]!],
        black: false,
        next: { number: "1", title: hymn1.title, label: "Coro", lines: [...hymn1.chorus] },
        // The whole hymn, each line once, for the stream's one size.
        fit: { lines: [...hymn1.verses[0]!, ...hymn1.chorus, ...hymn1.verses[1]!, ...hymn1.verses[2]!], rows: 4 },
      },
      order: [],
    });

    await remoteAction(page, "next");
    await expect.poll(() => currentIndex(page)).toBe(1);
    await expect.poll(() => liveLabel(page)).toBe("Coro");
    await remoteAction(page, "next");
    await remoteAction(page, "previous");
    await remoteAction(page, "previous");
    await expect.poll(() => currentIndex(page)).toBe(0);
    await remoteAction(page, "chorus");
    await expect.poll(() => currentIndex(page)).toBe(1);

    await remoteAction(page, "black");
    await page.locator(".presentation-black").waitFor();
    await expect.poll(async () => (await relayed(page))?.live?.black).toBe(true);
    await remoteAction(page, "black");
    await expect.poll(() => page.locator(".presentation-black").count()).toBe(0);

    await remoteAction(page, "end");
    await expect.poll(() => page.locator(".presentation").count()).toBe(0);
    await expect.poll(async () => (await relayed(page))?.live).toBeNull();
  });

  it("relays the chorus added after the last verse, and the end of the hymn as no next slide", async () => {
    const page = await oneScreen();
    await page.locator("button.present").click();
    await page.locator(".presentation").waitFor();
    const last = hymn1.verses.length;
    await page.keyboard.press(String(last));
    await expect.poll(() => liveLabel(page)).toBe(`Verso ${last}`);
    expect((await relayed(page))?.live?.next).toBeNull();
    await remoteAction(page, "chorus");
    await expect.poll(() => liveLabel(page)).toBe("Coro");
    expect((await relayed(page))?.live?.lines).toEqual([...hymn1.chorus]);
  });

  it("picks a hymn by number or by an own hymn's code, live at once; an unknown one changes nothing and goes back with why", async () => {
    const page = await oneScreen();
    await setOwnHymns(page, [OWN]);
    // A phone picks among the hymns the page lists: the own hymn, once the page has the list.
    await expect.poll(() => page.locator("nav button", { hasText: /^Meus hinos/ }).locator("em").textContent()).toBe("1");
    await remoteAction(page, "pick", { code: "s12" });
    await page.locator(".presentation").waitFor();
    await expect.poll(async () => (await relayed(page))?.live).toMatchObject({ number: "S12", label: "Verso 1", lines: ["Grande é o Senhor"] });
    // The bridge, as the operator's card names it.
    expect((await relayed(page))?.live?.next).toMatchObject({ number: "S12", lines: ["Santo, santo"] });

    await remoteAction(page, "pick", { code: "3" });
    await expect.poll(async () => (await relayed(page))?.live?.hymnId).toBe(3);
    await expect.poll(() => page.locator(".presentation .pbody").textContent()).toBe(shippedHymn(3).verses[0]!.join(""));
    const before = (await sent(page, "remote-live")).length;
    await remoteAction(page, "pick", { code: " S99 ", press: 901 });
    await remoteAction(page, "pick", { hymnId: 99_999, press: 902 });
    await remoteAction(page, "next");
    await expect.poll(() => liveLabel(page)).toBe("Coro");
    expect((await sent(page, "remote-live")).length).toBe(before + 1);
    // The phone is told why, naming what it asked for: a text that is no hymn here is read as a
    // reference first (which loads the Bible's part), so its answer may come after the other's.
    await expect.poll(async () => (await sent(page, "remote-refuse")).length).toBe(2);
    expect((await sent(page, "remote-refuse")).sort((a, b) => Number(a.press) - Number(b.press))).toEqual([
      { type: "remote-refuse", press: 901, reason: "no-hymn", code: "S99" },
      { type: "remote-refuse", press: 902, reason: "no-hymn" },
    ]);
  });

  it("presents nothing while an edit is unsaved, tells the phone why and the operator what it asked for", async () => {
    const page = await oneScreen();
    await page.locator("nav button", { hasText: /^Meus hinos/ }).click();
    await page.getByRole("button", { name: "Novo hino" }).click();
    await page.getByRole("textbox", { name: "Título", exact: true }).fill("A meio");
    // The shell knows the edit is unsaved once closing the window would ask.
    await expect.poll(() => page.evaluate(() => window.onbeforeunload !== null)).toBe(true);
    await remoteAction(page, "present", { press: 801 });
    await expect.poll(() => page.getByRole("status").filter({ hasText: "telemóvel" }).textContent()).toBe("O telemóvel pediu o hino 1");
    await remoteAction(page, "pick", { code: "3", press: 802 });
    await remoteAction(page, "next");
    await expect.poll(() => page.getByRole("status").filter({ hasText: "telemóvel" }).textContent()).toBe("O telemóvel pediu o hino 3");
    expect(await page.locator(".presentation").count()).toBe(0);
    expect(await page.getByRole("textbox", { name: "Título", exact: true }).inputValue()).toBe("A meio");
    expect(await sent(page, "remote-refuse")).toEqual([
      { type: "remote-refuse", press: 801, reason: "unsaved" },
      { type: "remote-refuse", press: 802, reason: "unsaved" },
    ]);
    // Dropping the edit ends the line; the phone may ask again.
    await page.locator(".editor-cancel").click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Descartar" }).click();
    await expect.poll(() => page.getByRole("status").filter({ hasText: "telemóvel" }).count()).toBe(0);
    await remoteAction(page, "pick", { code: "3" });
    await page.locator(".presentation").waitFor();
  });
});

describe("a phone's presses in the operator view", () => {
  it("steps and blacks the projector, picks from the order, relays the order, and ends", async () => {
    const page = await app().open({ initScript: installFakeHost });
    // Hymns 1 and 2 in the service order.
    await page.getByRole("button", { name: "Adicionar ao culto" }).click();
    await page.locator(".hymn-sidebar-item").nth(1).click();
    await page.getByRole("button", { name: "Adicionar ao culto" }).click();
    await page.locator(".hymn-sidebar-item").nth(0).click();
    await remoteAction(page, "present");
    await page.locator(".operator").waitFor();
    await expect.poll(async () => (await fakeHost(page)).last?.hymnId).toBe(1);
    expect((await relayed(page))?.order).toEqual([
      { id: 1, number: "1", title: hymn1.title },
      { id: 2, number: "2", title: shippedHymn(2).title },
    ]);

    await remoteAction(page, "next");
    await expect.poll(async () => (await fakeHost(page)).last?.index).toBe(1);
    await expect.poll(() => liveLabel(page)).toBe("Coro");
    await remoteAction(page, "black");
    await expect.poll(async () => (await fakeHost(page)).last?.black).toBe(true);
    expect((await relayed(page))?.live?.black).toBe(true);

    await remoteAction(page, "pick", { hymnId: 2 });
    await expect.poll(() => page.locator(".operator-header h1").textContent()).toBe(shippedHymn(2).title);
    // A new hymn starts visible, at its first slide.
    await expect.poll(async () => (await fakeHost(page)).last).toMatchObject({ hymnId: 2, index: 0, black: false });
    expect(await liveLabel(page)).toBe("Verso 1");

    await remoteAction(page, "end");
    await expect.poll(() => page.locator(".operator").count()).toBe(0);
    await expect.poll(async () => (await relayed(page))?.live).toBeNull();
    expect((await fakeHost(page)).last?.hymnId).toBeNull();
  });
});
