import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useApp } from "./browser";
import { installFakeBibles, fakeBibles, planImport, testBible, type FakeBible } from "./fake-bibles";
import { dropFiles, fakeHost, hostEvent, installFakeHost, lastLive, LAPTOP, sent } from "./fake-host";
import type { BibleUnreadable } from "../../ui/host/bibles";
import { cameMark, ranMark } from "../../ui/partMarks";

const app = useApp();

const field = (page: Page) => page.getByRole("textbox", { name: "Referência ou palavras" });
const title = (page: Page) => page.locator(".passage-detail h1");
const reason = (page: Page) => page.locator(".bible-reason");
const verseNumbers = (page: Page) => page.locator(".passage-text sup").allTextContents();

/** Opens the app with the fake host and these Bibles installed, and shows the Bible section. */
async function openBible(bibles: readonly FakeBible[] = [testBible()], options: { unreadable?: BibleUnreadable[]; laptopOnly?: boolean } = {}): Promise<Page> {
  const page = await app().open({ initScript: installFakeHost + installFakeBibles(bibles, options.unreadable) });
  if (options.laptopOnly) await page.evaluate((laptop) => ((window as unknown as { __host: { monitors: unknown[] } }).__host.monitors = [laptop]), LAPTOP);
  await page.getByRole("button", { name: "Bíblia" }).click();
  if (bibles.length > 0) await expect.poll(() => field(page).isEnabled()).toBe(true);
  else await page.getByRole("heading", { name: "Ainda não há nenhuma Bíblia" }).waitFor();
  return page;
}

describe("the Bible section, loaded on demand", () => {
  it("asks the host for nothing of the Bibles, and runs none of their code, before it is first shown", async () => {
    const page = await app().open({ initScript: installFakeHost + installFakeBibles([testBible()]) });
    const marks = (name: string) => page.evaluate((mark) => performance.getEntriesByName(mark).length, name);
    // The section's script is fetched once the window is idle (ui/parts.ts), and nothing of it runs.
    await expect.poll(() => marks(cameMark("bible")), { timeout: 10_000 }).toBe(1);
    expect(await marks(ranMark("bible"))).toBe(0);
    expect((await fakeHost(page)).sent.filter((message) => message.type.startsWith("bible"))).toEqual([]);
    await page.getByRole("button", { name: "Bíblia" }).click();
    await expect.poll(() => field(page).isEnabled()).toBe(true);
    expect(await marks(ranMark("bible"))).toBe(1);
    expect((await fakeHost(page)).sent.map((message) => message.type).filter((type) => type.startsWith("bible"))).toEqual(["bibles", "bible-books"]);
  });

  it("with no Bible installed, says how to get one and offers the import", async () => {
    const page = await openBible([]);
    await page.getByRole("heading", { name: "Ainda não há nenhuma Bíblia" }).waitFor();
    expect(await page.locator(".bible-help").textContent()).toContain("OSIS, Zefania, USFX e OpenSong");
    expect(await page.getByRole("button", { name: "Importar Bíblia…" }).count()).toBe(2);
    expect(await field(page).isDisabled()).toBe(true);
  });

  it("names a file of the Bibles' folder it cannot read, with the reason", async () => {
    const page = await openBible([testBible()], { unreadable: [{ file: "velha.sqlite", problem: "newer-version" }] });
    await expect.poll(() => page.locator(".own-unreadable").textContent()).toBe("velha.sqlitefoi importado por uma versão mais recente do Orvanel: ficou como estava.");
  });
});

describe("finding a passage", () => {
  it.each([
    ["Jo 3:16-18", "João 3:16–18"],
    ["João 3.16", "João 3:16"],
    ["jo 3 16", "João 3:16"],
    ["1 Co 13", "1 Coríntios 13"],
    ["1Co 13:4-7", "1 Coríntios 13:4–7"],
    ["Sl 23", "Salmos 23"],
    ["Salmos 119:105", "Salmos 119:105"],
    ["Gn 1:1-2:3", "Génesis 1:1–2:3"],
    ["Rm 8:28,31-39", "Romanos 8:28, 31–39"],
    ["Ap 21", "Apocalipse 21"],
  ])("%s, typed, shows %s in the reading view", async (entry, shown) => {
    const page = await openBible();
    await field(page).pressSequentially(entry);
    await expect.poll(() => title(page).textContent()).toBe(shown);
    expect(await page.locator(".passage-detail header p").textContent()).toBe("World English Bible");
  });

  it("shows each verse with its number, and a chapter's number where the passage passes into the next", async () => {
    const page = await openBible();
    await field(page).fill("Gn 1:31-2:2");
    await expect.poll(() => verseNumbers(page)).toEqual(["31", "2:1", "2"]);
    await field(page).fill("Jo 3:16-18");
    await expect.poll(() => verseNumbers(page)).toEqual(["16", "17", "18"]);
    expect(await page.locator(".passage-text p").first().textContent()).toBe("16 For God so loved the world, that he gave his one and only Son, that whoever believes in him should not perish, but have eternal life.");
  });

  it.each([
    ["Jo 22", "João tem 21 capítulos"],
    ["Jo 3:37", "João 3 tem 36 versículos"],
    ["Tb 1", "Esta Bíblia não tem Tobias"],
    ["Gn 1-10", "Passagem longa demais (até 200 versículos)"],
  ])("%s says why it shows nothing: %s", async (entry, why) => {
    const page = await openBible();
    await field(page).fill(entry);
    await expect.poll(() => reason(page).textContent()).toBe(why);
    expect(await sent(page, "bible-passage")).toEqual([]);
  });

  it("keeps a passage in the recent list with Enter, newest first, each once", async () => {
    const page = await openBible();
    for (const entry of ["Sl 23", "Jo 3:16-18", "Sl 23"]) {
      await field(page).fill(entry);
      await expect.poll(() => title(page).textContent()).toBe(entry === "Sl 23" ? "Salmos 23" : "João 3:16–18");
      await field(page).press("Enter");
    }
    await field(page).fill("");
    expect(await page.locator(".bible-recent button").allTextContents()).toEqual(["Salmos 23", "João 3:16–18"]);
    expect(JSON.parse((await app().stored(page)).biblePassages!)).toEqual([
      { bible: "web.sqlite", ranges: [{ book: "Ps", from: { chapter: 23, verse: 1 }, to: { chapter: 23, verse: 6 } }] },
      { bible: "web.sqlite", ranges: [{ book: "John", from: { chapter: 3, verse: 16 }, to: { chapter: 3, verse: 18 } }] },
    ]);
    // A press on one shows it again.
    await page.locator(".bible-recent button", { hasText: "João" }).click();
    await expect.poll(() => title(page).textContent()).toBe("João 3:16–18");
  });

  it("searches the words of anything that is no reference, best first, and opens a result in its chapter", async () => {
    const page = await openBible();
    await field(page).fill("God loved");
    const result = page.getByRole("button", { name: /^João 3:16 For God so loved the world/ });
    await result.waitFor();
    expect(await sent(page, "bible-search")).toEqual([{ type: "bible-search", bible: "web.sqlite", words: "God loved" }]);
    await field(page).press("Enter");
    await expect.poll(() => title(page).textContent()).toBe("João 3");
    expect(await page.locator(".passage-text p.marked sup").textContent()).toBe("16");
    await field(page).fill("nada disto existe");
    await expect.poll(() => page.locator(".bible-heading").textContent()).toBe("Nenhum versículo encontrado.");
  });

  it("browses the books, a book's chapters and a chapter's verses by keyboard, Escape going one level back", async () => {
    const page = await openBible();
    await field(page).focus();
    await page.keyboard.press("ArrowDown");
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe("Génesis");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    await page.getByRole("group", { name: "Capítulos de Ester" }).waitFor();
    for (let i = 0; i < 7; i++) await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    await expect.poll(() => title(page).textContent()).toBe("Ester 8");
    await page.getByRole("group", { name: "Versículos de Ester 8" }).waitFor();
    // Six to a row: ↓ from verse 1 is verse 7, → is verse 8, → verse 9.
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    await expect.poll(() => title(page).textContent()).toBe("Ester 8:9");
    await page.keyboard.press("Escape");
    await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLElement).dataset.chapter)).toBe("8");
    await page.keyboard.press("Escape");
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe("Ester");
  });

  it("takes letters typed anywhere in the section into the field", async () => {
    const page = await openBible();
    await page.getByRole("button", { name: "João" }).focus();
    await page.keyboard.type("Sl 23");
    expect(await field(page).inputValue()).toBe("Sl 23");
    await expect.poll(() => title(page).textContent()).toBe("Salmos 23");
  });
});

describe("the version read", () => {
  const kjv = testBible("kjv.sqlite", "King James Version");

  it("is kept like the switches, and falls back to the first installed once it is removed", async () => {
    const page = await openBible([testBible(), kjv]);
    const version = page.getByRole("combobox", { name: "Versão", exact: true });
    // By name: King James Version comes first.
    expect(await version.inputValue()).toBe("kjv.sqlite");
    await version.selectOption("web.sqlite");
    expect((await app().stored(page)).bibleVersion).toBe('"web.sqlite"');
    await field(page).fill("Jo 3:16");
    await expect.poll(() => page.locator(".passage-detail header p").textContent()).toBe("World English Bible");
    await page.getByRole("button", { name: "Remover World English Bible" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Remover" }).click();
    await expect.poll(() => version.inputValue()).toBe("kjv.sqlite");
    // The same verses, read in the Bible left.
    await expect.poll(() => page.locator(".passage-detail header p").textContent()).toBe("King James Version");
    expect((await fakeBibles(page)).bibles.map((bible) => bible.file)).toEqual(["kjv.sqlite"]);
  });
});

describe("importing Bibles", () => {
  it("says how many came in and why each refused file was refused", async () => {
    const page = await openBible([]);
    await planImport(page, {
      progress: [{ file: "web.xml", shares: [0.5, 1] }, { file: "notas.xml", shares: [1] }],
      outcomes: [
        { file: "web.xml", problem: "", name: "World English Bible", pending: null },
        { file: "notas.xml", problem: "malformed-xml", name: "", pending: null },
        { file: "enorme.xml", problem: "too-large", name: "", pending: null },
      ],
      installs: [testBible()],
    });
    await page.locator(".bible-pane").getByRole("button", { name: "Importar Bíblia…" }).click();
    await expect.poll(() => page.locator(".bible-import b").textContent()).toBe("1 importada, 2 recusadas");
    expect(await page.locator(".bible-import small").allTextContents()).toEqual(["notas.xml: XML malformado", "enorme.xml: maior do que 64 MiB"]);
    // The Bible imported is there to read at once.
    await expect.poll(() => field(page).isEnabled()).toBe(true);
    await field(page).fill("Sl 23");
    await expect.poll(() => title(page).textContent()).toBe("Salmos 23");
  });

  it("shows the progress with Cancelar, and a cancelled import keeps nothing", async () => {
    const page = await openBible([]);
    await planImport(page, { progress: [{ file: "web.xml", shares: [0.25] }], outcomes: [{ file: "web.xml", problem: "", name: "World English Bible", pending: null }], installs: [testBible()], held: true });
    await page.locator(".bible-pane").getByRole("button", { name: "Importar Bíblia…" }).click();
    await expect.poll(() => page.locator(".bible-import span").textContent()).toBe("A importar web.xml…");
    expect(await page.getByLabel("Progresso da importação").getAttribute("value")).toBe("25");
    await page.getByRole("button", { name: "Cancelar" }).click();
    await expect.poll(() => page.locator(".bible-import b").textContent()).toBe("Importação cancelada");
    expect((await fakeBibles(page)).cancelled).toBe(1);
    expect(await page.getByRole("heading", { name: "Ainda não há nenhuma Bíblia" }).count()).toBe(1);
  });

  it("asks Substituir or Manter as duas for a Bible already installed, and imports it with the answer", async () => {
    const page = await openBible([testBible()]);
    await planImport(
      page,
      { progress: [{ file: "web-2026.xml", shares: [1] }], outcomes: [{ file: "web-2026.xml", problem: "conflict", name: "World English Bible", pending: 4 }], installs: [] },
      { replace: [{ file: "web-2026.xml", problem: "", name: "World English Bible", pending: null }], "keep-both": [] },
    );
    await page.getByRole("button", { name: "Importar Bíblia…" }).click();
    await expect.poll(() => page.locator(".bible-conflict small").textContent()).toBe("web-2026.xml: «World English Bible» já está instalada.");
    await page.getByRole("button", { name: "Substituir" }).click();
    await expect.poll(() => page.locator(".bible-import b").textContent()).toBe("1 importada");
    expect((await fakeBibles(page)).answers).toEqual([{ pending: 4, choice: "replace" }]);
    expect(await page.locator(".bible-conflict").count()).toBe(0);
  });

  it("takes files dropped on the window as Bibles while the section is shown, not as songs", async () => {
    const page = await openBible([]);
    await planImport(page, { progress: [], outcomes: [{ file: "kjv.xml", problem: "not-a-bible", name: "", pending: null }], installs: [] });
    await dropFiles(page, [{ name: "kjv.xml", text: "<x/>" }]);
    await expect.poll(() => page.locator(".bible-import small").textContent()).toBe("kjv.xml: não é uma Bíblia");
    expect(await sent(page, "bible-import-dropped")).toHaveLength(1);
    expect(await sent(page, "import-dropped")).toEqual([]);
  });
});

describe("presenting a passage", () => {
  /** Shows `entry`'s passage and presents it. */
  async function present(page: Page, entry: string): Promise<void> {
    await field(page).fill(entry);
    await title(page).waitFor();
    await page.locator("button.present").click();
  }

  it("puts it on the projector with the operator view, its slides laid out for the projector, the reference at the foot", async () => {
    const page = await openBible();
    await present(page, "Jo 3:16-18");
    await page.locator(".operator").waitFor();
    await expect.poll(() => lastLive(page).then((live) => live?.passage?.foot)).toMatch(/^João 3:16(–1[78])? · World English Bible$/);
    const live = (await lastLive(page))!;
    expect(live).toMatchObject({ hymnId: null, index: 0, black: false });
    expect(live.passage!.verses[0]).toMatchObject({ label: "16", continues: false, goesOn: false });
    expect(live.passage!.verses[0]!.text).toMatch(/^For God so loved/);
    // Fitted to the 1920 × 1080 projector, one size for the passage.
    expect(Number(await page.getByLabel("Tamanho da letra").textContent())).toBe(live.size);
    expect(await page.locator(".operator-header h1").textContent()).toBe("João 3:16–18");
    expect(await page.locator(".operator-preview .lyrics.passage .passage-foot").textContent()).toBe(live.passage!.foot);
    // Kept in the recent list.
    expect(JSON.parse((await app().stored(page)).biblePassages!)).toHaveLength(1);
  });

  it("steps with the hymns' keys; the digits and C do nothing; Escape ends it with the idle screen", async () => {
    const page = await openBible();
    await present(page, "Jo 3:16-18");
    await page.locator(".operator").waitFor();
    await expect.poll(() => lastLive(page).then((live) => live?.passage !== undefined)).toBe(true);
    const slides = await page.locator(".operator-card").count();
    expect(slides).toBeGreaterThan(1);
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => lastLive(page).then((live) => live?.index)).toBe(1);
    for (const key of ["2", "c", "C"]) await page.keyboard.press(key);
    await page.keyboard.press("End");
    await expect.poll(() => lastLive(page).then((live) => live?.index)).toBe(slides - 1);
    await page.keyboard.press("b");
    await expect.poll(() => lastLive(page).then((live) => live?.black)).toBe(true);
    await page.keyboard.press("Escape");
    await expect.poll(() => lastLive(page)).toEqual({ hymnId: null, index: 0, size: 38, black: false });
    expect(await page.locator(".operator").count()).toBe(0);
    expect(await title(page).textContent()).toBe("João 3:16–18");
  });

  it("steps the size with − and + from the fitted size, and refuses a step below the minimum", async () => {
    const page = await openBible();
    await present(page, "Sl 23");
    await page.locator(".operator").waitFor();
    await expect.poll(() => lastLive(page).then((live) => live?.passage !== undefined)).toBe(true);
    const size = () => page.getByLabel("Tamanho da letra").textContent().then(Number);
    const fitted = await size();
    await page.getByRole("button", { name: "Letra maior" }).click();
    await expect.poll(size).toBe(fitted + 4);
    await expect.poll(() => lastLive(page).then((live) => live?.size)).toBe(fitted + 4);
    // Down to the minimum (28 px at a 1080-px projector), and no further.
    for (let i = 0; i < 60; i++) await page.getByRole("button", { name: "Letra mais pequena" }).click();
    await expect.poll(size).toBeGreaterThanOrEqual(28);
    expect(await size()).toBeLessThan(32);
  });

  it("fills the window where there is no projector, with the presentation's bars and indicators", async () => {
    const page = await openBible([testBible()], { laptopOnly: true });
    await present(page, "Jo 3:16-18");
    await page.locator(".presentation .lyrics.passage").waitFor();
    expect(await page.locator(".presentation .passage-foot").textContent()).toMatch(/^João 3:16(–1[78])? · World English Bible$/);
    const indicators = await page.locator(".slide-indicators button").evaluateAll((dots) => dots.map((dot) => dot.getAttribute("aria-label")));
    expect(indicators[0]).toMatch(/^Go to João 3:16/);
    await page.keyboard.press("ArrowRight");
    await expect.poll(() => page.locator(".slide-indicators button.current").getAttribute("aria-label")).toBe(indicators[1]);
    await page.keyboard.press("Escape");
    await title(page).waitFor();
  });
});

describe("the audience page", () => {
  it("draws a passage's slide as it is relayed: the verses with their numbers, a verse's cut, the foot", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await page.evaluate(() => localStorage.clear());
    await page.goto(`${app().server.origin}/?view=audience`);
    await page.locator(".audience").waitFor();
    await expect.poll(() => sent(page, "audience-ready")).toHaveLength(1);
    await hostEvent(page, {
      type: "live",
      state: {
        hymnId: null,
        index: 1,
        size: 60,
        black: false,
        passage: { key: 5, verses: [{ label: "", text: "e em toda a terra.", continues: true, goesOn: false }, { label: "10", text: "Seja feita a tua vontade.", continues: false, goesOn: false }], foot: "Mateus 6:9–10 · Almeida" },
      },
    });
    await expect.poll(() => page.locator(".audience .lyrics.passage p").allTextContents()).toEqual(["… e em toda a terra.", "10Seja feita a tua vontade.", "Mateus 6:9–10 · Almeida"]);
    expect(await page.locator(".audience .lyrics.passage").evaluate((block) => getComputedStyle(block).fontSize)).toBe("60px");
  });
});
