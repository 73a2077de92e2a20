// The usage log of the licence report against the fake host's log: what the presenting page
// tells the host (each hymn's first slide once per presentation, whichever view or phone
// presents it, nothing while the switch is off), the notice of a log that cannot keep counts, and
// Settings → "Relatório de utilização" with its period and its export.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { OwnHymnEntry } from "../../ui/host/bridge";
import { buildSlides } from "../../ui/presentation/slides";
import { useApp, type OpenOptions } from "./browser";
import { chooseSavePlace, fakeHost, installFakeHost, remoteAction, sent, setOwnHymns, unplug, usageCounts, usageLog } from "./fake-host";
import { present, shippedHymn } from "./presentation-page";

const app = useApp();

/** The hymns the page said it showed, by key, in order. */
const shown = async (page: Page) => (await sent(page, "usage-shown")).map((message) => message.hymn);

/** The library with the fake host and, unless `projector`, no projector: "Projectar" is the single-window presentation. */
async function library(options: OpenOptions & { projector?: boolean } = {}): Promise<Page> {
  const page = await app().open({ initScript: installFakeHost, ...options });
  if (!options.projector) await unplug(page, "DUMMY1");
  return page;
}

async function press(page: Page, key: string, times = 1): Promise<void> {
  for (let i = 0; i < times; i++) await page.keyboard.press(key);
}

const IDENTITY = "0b1e9a5c-3f2d-4c8e-9a1b-2c3d4e5f6a7b";
const OWN: OwnHymnEntry = {
  handle: 1,
  id: 0,
  file: "Grande.xml",
  modified: 0,
  duplicate: false,
  hymn: {
    identity: IDENTITY,
    title: "Grande é o Senhor",
    otherTitles: [],
    code: "S12",
    reference: "",
    parts: [{ kind: "verse", name: "v1", lines: ["Grande é o Senhor"] }],
    order: "",
    authors: ["Ana Silva", "João"],
    copyright: "© 2020 Igreja",
    ccli: "1234567",
  },
};

describe("counting the hymns presented", () => {
  it("tells the host a hymn's first slide once, not again on stepping back to it, and again when it is presented anew", async () => {
    const page = await library();
    await present(page);
    await expect.poll(() => sent(page, "usage-shown")).toEqual([
      { type: "usage-shown", hymn: "hino:1", number: "1", title: shippedHymn(1).title, authors: [], copyright: "", ccli: "" },
    ]);
    await press(page, "ArrowRight", 2);
    await press(page, "ArrowLeft", 2);
    await press(page, "Home");
    await press(page, "Escape");
    expect(await shown(page)).toEqual(["hino:1"]);

    await present(page);
    await expect.poll(() => shown(page)).toEqual(["hino:1", "hino:1"]);
    // The host counts a hymn once a day, however often it is presented.
    expect((await usageCounts(page)).map((count) => count.hymn)).toEqual(["hino:1"]);
  });

  it("counts the next hymn of the order when stepping into it, and not the hymn before when stepping back to its end", async () => {
    const page = await library({ stored: { service: "[1,3]" } });
    await present(page);
    await press(page, "ArrowRight", buildSlides(shippedHymn(1)).length);
    await expect.poll(() => shown(page)).toEqual(["hino:1", "hino:3"]);
    // Back into hymn 1 at its last slide, then on to its first: hymn 1 was told already.
    await press(page, "ArrowLeft", buildSlides(shippedHymn(1)).length);
    await press(page, "ArrowRight");
    await press(page, "ArrowLeft", 2);
    expect(await shown(page)).toEqual(["hino:1", "hino:3"]);
  });

  it("counts what the operator view puts on the projector, and what a phone presents or picks", async () => {
    const page = await library({ projector: true, stored: { service: "[1,3]" } });
    await page.locator("button.present").click();
    await page.locator(".operator").waitFor();
    await expect.poll(() => shown(page)).toEqual(["hino:1"]);
    await remoteAction(page, "end");
    await page.locator(".operator").waitFor({ state: "detached" });

    await remoteAction(page, "pick", { hymnId: 3 });
    await expect.poll(() => shown(page)).toEqual(["hino:1", "hino:3"]);
    await remoteAction(page, "end");
    await page.locator(".operator").waitFor({ state: "detached" });
    await remoteAction(page, "present");
    await expect.poll(() => shown(page)).toEqual(["hino:1", "hino:3", "hino:3"]);
  });

  it("names an own hymn by its identity, with its authors, copyright and CCLI number as they are now", async () => {
    const page = await library();
    await setOwnHymns(page, [OWN]);
    await page.locator("aside.nav-sidebar nav button", { hasText: "Meus hinos" }).click();
    await page.locator(".hymn-sidebar-item", { hasText: "Grande é o Senhor" }).click();
    await page.locator("button.present").click();
    await page.locator(".presentation").waitFor();
    await expect.poll(() => sent(page, "usage-shown")).toEqual([
      { type: "usage-shown", hymn: IDENTITY, number: "S12", title: "Grande é o Senhor", authors: ["Ana Silva", "João"], copyright: "© 2020 Igreja", ccli: "1234567" },
    ]);
  });

  it("sends nothing while \"Registar utilização\" is off, which is kept like the other switches", async () => {
    const page = await library();
    await page.locator(".aside-bottom button").click();
    const toggle = page.getByRole("switch", { name: "Registar utilização" });
    expect(await toggle.getAttribute("aria-checked")).toBe("true");
    await toggle.click();
    await expect.poll(() => app().stored(page)).toMatchObject({ usageLog: "false" });
    await page.getByRole("button", { name: "Back to hymns" }).click();
    await present(page);
    await press(page, "Escape");
    expect(await shown(page)).toEqual([]);

    await page.reload();
    await unplug(page, "DUMMY1");
    await present(page, 3);
    await press(page, "Escape");
    await page.locator(".aside-bottom button").click();
    expect(await page.getByRole("switch", { name: "Registar utilização" }).getAttribute("aria-checked")).toBe("false");
    expect((await fakeHost(page)).usage).toEqual([]);
    expect(await shown(page)).toEqual([]);
  });

  it("says beside Projectar when the log cannot keep the counts, and the presentation goes on", async () => {
    const page = await library();
    await usageLog(page, { problem: "unwritable" });
    const notice = page.locator(".hymn-detail-footer .store-notice");
    await present(page);
    await press(page, "ArrowRight");
    await press(page, "Escape");
    await expect.poll(() => notice.allTextContents()).toEqual(["As utilizações não serão registadas."]);

    // Dismissed, it stays away while the trouble is the same; another trouble says so.
    await notice.getByRole("button", { name: "Dismiss" }).click();
    await present(page, 3);
    await press(page, "Escape");
    await expect.poll(() => shown(page)).toEqual(["hino:1", "hino:3"]);
    expect(await notice.count()).toBe(0);
    await usageLog(page, { problem: "newer" });
    await present(page, 4);
    await press(page, "Escape");
    await expect.poll(() => notice.allTextContents()).toEqual(["O registo de utilizações é de uma versão mais recente do Orvanel. O ficheiro foi mantido como está."]);

    // A count kept again takes the line away by itself.
    await usageLog(page, { problem: "" });
    await present(page, 5);
    await press(page, "Escape");
    await expect.poll(() => notice.count()).toBe(0);
    expect((await usageCounts(page)).map((count) => count.hymn)).toEqual(["hino:5"]);
  });
});

/** The report's table as text, row by row, header first. */
const table = (page: Page) =>
  page.locator(".usage-table tr").evaluateAll((rows) => rows.map((row) => [...row.children].map((cell) => cell.textContent ?? "")));
const period = async (page: Page) => [await page.getByLabel("Primeiro dia do período").inputValue(), await page.getByLabel("Último dia do período").inputValue()];

const COUNTS = [
  { hymn: "hino:12", number: "12", title: "Castelo forte", authors: [], copyright: "", ccli: "", day: "2025-01-05" },
  { hymn: "hino:12", number: "12", title: "Castelo forte", authors: [], copyright: "", ccli: "", day: "2025-02-02" },
  { hymn: IDENTITY, number: "S12", title: "Grande e o Senhor", authors: ["Ana"], copyright: "", ccli: "", day: "2025-02-02" },
  // The same own hymn, mended since: the report shows its last day's form.
  { hymn: IDENTITY, number: "S12", title: "Grande é o Senhor", authors: ["Ana Silva", "João"], copyright: "© 2020 Igreja", ccli: "1234567", day: "2025-03-02" },
  { hymn: "hino:7", number: "7", title: "Água viva", authors: [], copyright: "", ccli: "", day: "2025-03-02" },
  // Before the six months up to the host's today.
  { hymn: "hino:3", number: "3", title: "Antigo", authors: [], copyright: "", ccli: "", day: "2024-09-08" },
];

async function report(options: OpenOptions = {}): Promise<Page> {
  const page = await library(options);
  await usageLog(page, { today: "2025-03-09", counts: COUNTS });
  await page.locator(".aside-bottom button").click();
  await page.locator(".usage-table").waitFor();
  return page;
}

describe("Settings → Relatório de utilização", () => {
  it("sits below the remote's and the stream's rows and shows the host's six months with each hymn's fields of its last day and its count", async () => {
    const page = await report();
    expect(await page.locator(".settings-list > .settings-row").evaluateAll((rows: Element[]) => rows.slice(-3).map((row) => row.className))).toEqual([
      "settings-row remote-row",
      "settings-row stream-row",
      "settings-row usage-row",
    ]);
    expect(await page.locator(".usage-row b").first().textContent()).toBe("Relatório de utilização");
    expect(await sent(page, "usage-report")).toEqual([{ type: "usage-report" }]);
    expect(await period(page)).toEqual(["2024-09-09", "2025-03-09"]);
    expect(await table(page)).toEqual([
      ["Número", "Título", "Autor", "Direitos de autor", "CCLI", "Utilizações"],
      ["12", "Castelo forte", "", "", "", "2"],
      ["S12", "Grande é o Senhor", "Ana Silva; João", "© 2020 Igreja", "1234567", "2"],
      ["7", "Água viva", "", "", "", "1"],
    ]);
    expect(await page.locator(".usage-report .usage-note").textContent()).toBe("3 hinos, 5 utilizações.");
    // In the settings' look: the switch is the settings' switch.
    const switchBox = await page.getByRole("switch", { name: "Registar utilização" }).boundingBox();
    expect([switchBox?.width, switchBox?.height]).toEqual([42, 24]);
  });

  it("asks for the period chosen, and asks nothing for one that ends before it starts", async () => {
    const page = await report();
    await page.getByLabel("Primeiro dia do período").fill("2025-02-10");
    await expect.poll(() => table(page)).toEqual([
      ["Número", "Título", "Autor", "Direitos de autor", "CCLI", "Utilizações"],
      ["7", "Água viva", "", "", "", "1"],
      ["S12", "Grande é o Senhor", "Ana Silva; João", "© 2020 Igreja", "1234567", "1"],
    ]);
    await page.getByLabel("Último dia do período").fill("2025-02-01");
    await expect.poll(() => page.locator(".usage-report [role=alert]").textContent()).toBe("O período começa depois de acabar: escolha outra data.");
    expect(await sent(page, "usage-report")).toEqual([{ type: "usage-report" }, { type: "usage-report", from: "2025-02-10", to: "2025-03-09" }]);
    expect(await page.getByRole("button", { name: "Exportar CSV…" }).isDisabled()).toBe(true);

    await page.getByLabel("Último dia do período").fill("2025-02-12");
    await expect.poll(() => page.locator(".usage-report .usage-note").textContent()).toBe("Nenhum hino foi projectado neste período.");
    expect(await page.locator(".usage-table").count()).toBe(0);
    expect(await page.locator(".usage-report [role=alert]").count()).toBe(0);
  });

  it("exports the period shown where the save dialog says, says where, and says nothing of a cancel", async () => {
    const page = await report();
    const outcome = page.locator(".usage-outcome");
    await chooseSavePlace(page, null);
    await page.getByRole("button", { name: "Exportar CSV…" }).click();
    await expect.poll(() => sent(page, "usage-export")).toEqual([{ type: "usage-export", from: "2024-09-09", to: "2025-03-09" }]);
    expect(await outcome.count()).toBe(0);

    await chooseSavePlace(page, "/home/ana/Utilização.csv");
    await page.getByRole("button", { name: "Exportar CSV…" }).click();
    await expect.poll(() => outcome.textContent()).toBe("Relatório exportado para /home/ana/Utilização.csv (3 hinos).");
    const [written] = (await fakeHost(page)).written;
    expect(written).toMatchObject({ kind: "usage", place: "/home/ana/Utilização.csv", from: "2024-09-09", to: "2025-03-09" });
    expect(written?.rows?.map((row) => row.title)).toEqual(["Castelo forte", "Grande é o Senhor", "Água viva"]);
  });

  it("says when the log cannot be read, and exports nothing from it", async () => {
    const page = await library();
    await usageLog(page, { problem: "foreign" });
    await page.locator(".aside-bottom button").click();
    const said = "O registo de utilizações não pode ser lido. O ficheiro foi mantido como está.";
    await expect.poll(() => page.locator(".usage-report .remote-error").textContent()).toBe(said);
    await chooseSavePlace(page, "/home/ana/uso.csv");
    await page.getByRole("button", { name: "Exportar CSV…" }).click();
    await expect.poll(() => page.locator(".usage-outcome").textContent()).toBe(said);
    expect((await fakeHost(page)).written).toEqual([]);
  });

  it("without a host shows the switch and no report", async () => {
    const page = await app().open();
    await page.locator(".aside-bottom button").click();
    await page.getByRole("switch", { name: "Registar utilização" }).waitFor();
    // The report asks for the host's log as the page is first drawn, and finds none.
    await expect.poll(() => page.locator(".usage-report").count()).toBe(0);
  });
});
