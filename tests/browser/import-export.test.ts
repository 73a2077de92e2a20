// Songs brought in while the program runs, own hymns taken out, and the service order as a file,
// against the fake host, which answers the file dialogs with what each test says the user chose.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { OwnHymn } from "../../ui/host/bridge";
import { useApp } from "./browser";
import { storeNumber } from "../../ui/views/serviceFile";
import { chooseFiles, chooseSavePlace, dropFiles, fakeHost, installFakeHost, ownHymnFolder, sent, setOwnHymns } from "./fake-host";

const app = useApp();

const sectionButton = (page: Page, name: string) => page.locator("nav button", { hasText: new RegExp(`^${name}`) });
const title = (page: Page) => page.locator(".hymn-detail-header h1").textContent();
const summary = (page: Page) => page.locator(".import-summary");
const notice = (page: Page) => page.locator(".file-notice-line");
const rowTitles = (page: Page) => page.locator(".hymn-sidebar-item b").allTextContents();

async function importChosen(page: Page, what: "Ficheiros…" | "Uma pasta…"): Promise<void> {
  await sectionButton(page, "Meus hinos").click();
  await page.getByRole("button", { name: "Importar…" }).click();
  await page.getByRole("menuitem", { name: what }).click();
}

const RIO: OwnHymn = {
  identity: "1b4e28ba-2fa1-41d2-883f-0016d3cca427",
  title: "Rio da vida",
  otherTitles: [],
  code: "S3",
  reference: "",
  parts: [{ kind: "verse", name: "v1", lines: ["Há um rio"] }],
  order: "",
  authors: [],
  copyright: "",
  ccli: "",
};

/** An OpenLyrics file of ours for `hymn`, with its identity, as an export writes it. */
const openLyricsOf = (hymn: OwnHymn) =>
  `<?xml version="1.0" encoding="UTF-8"?>\n<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9">` +
  `<properties><titles><title>${hymn.title}</title></titles><comments><comment>orvanel-id: ${hymn.identity}</comment></comments></properties>` +
  `<lyrics>${hymn.parts.map((part) => `<verse name="${part.name}"><lines>${part.lines.join("<br/>")}</lines></verse>`).join("")}</lyrics></song>\n`;

describe("importing", () => {
  it("imports the good files, refuses the bad with their reasons, and holds back a duplicate", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await chooseFiles(
      page,
      [
        { name: "Natal/Noite.cho", text: "{title: Noite de paz}\n{start_of_verse}\n[G]Noite de [C]paz\nNoite de amor\n{end_of_verse}\n" },
        { name: "vazio.txt", text: "" },
        { name: "<b>binario</b>.txt", bytes: [0, 1, 2, 3, 255, 0, 7] },
        // Hymn 1 of the collection, typed again: same title and first line, in other capitals.
        { name: "louvor.txt", text: "LOUVOR DA CRIACAO\n\nNo principio, pela tua voz,\nA luz rompeu\n" },
      ],
      [{ name: "grande.xml", reason: "too-large" }],
    );
    await importChosen(page, "Ficheiros…");
    await expect.poll(() => summary(page).locator("b").first().textContent()).toBe("1 importado, 3 recusados");
    const text = await summary(page).textContent();
    expect(text).toContain("vazio.txt: ficheiro vazio");
    expect(text).toContain("grande.xml: ficheiro grande demais");
    // A name from the disk is text, never markup.
    expect(text).toContain("<b>binario</b>.txt: não é texto");
    expect(await summary(page).locator("b").count()).toBe(1);
    expect(text).toContain("louvor.txt — igual a “Louvor da Criação”");
    expect((await ownHymnFolder(page)).hymns.map((entry) => entry.hymn.title)).toEqual(["Noite de paz"]);
    const [saved] = (await ownHymnFolder(page)).hymns;
    expect(saved!.hymn.parts).toEqual([{ kind: "verse", name: "v1", lines: ["Noite de paz", "Noite de amor"] }]);
    // Imported one by one: a save for the good file only.
    expect(await sent(page, "save-hymn")).toHaveLength(1);
    await summary(page).screenshot({ path: "build/import-summary.png" });

    await page.getByRole("button", { name: "Importar mesmo assim" }).click();
    await expect.poll(() => summary(page).locator("b").first().textContent()).toBe("2 importados, 3 recusados");
    expect(await summary(page).getByRole("button", { name: "Importar mesmo assim" }).count()).toBe(0);
    await expect.poll(() => rowTitles(page)).toEqual(["LOUVOR DA CRIACAO", "Noite de paz"]);
    await page.getByRole("button", { name: "Fechar o resumo" }).click();
    expect(await summary(page).count()).toBe(0);
  });

  it("offers to replace a hymn whose identity is here, or to keep both", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await setOwnHymns(page, [{ handle: 1, id: 0, file: "Rio da vida.xml", modified: 0, duplicate: false, hymn: RIO }]);
    const changed: OwnHymn = { ...RIO, parts: [{ kind: "verse", name: "v1", lines: ["Há um rio", "que alegra"] }] };
    await chooseFiles(page, [{ name: "Rio da vida.xml", text: openLyricsOf(changed) }, { name: "copia.xml", text: openLyricsOf(changed) }]);
    await importChosen(page, "Ficheiros…");
    await expect.poll(() => summary(page).locator("b").first().textContent()).toBe("0 importados, 0 recusados");
    expect(await summary(page).getByRole("button", { name: "Substituir" }).count()).toBe(2);

    await summary(page).getByRole("button", { name: "Substituir" }).first().click();
    await expect.poll(async () => (await ownHymnFolder(page)).hymns.map((entry) => [entry.handle, entry.hymn.parts[0]!.lines.join("/")])).toEqual([[1, "Há um rio/que alegra"]]);
    await summary(page).getByRole("button", { name: "Manter os dois" }).click();
    await expect.poll(async () => (await ownHymnFolder(page)).hymns.length).toBe(2);
    const [first, copy] = (await ownHymnFolder(page)).hymns;
    expect(first!.hymn.identity).toBe(RIO.identity);
    expect(copy!.hymn.identity).not.toBe(RIO.identity);
    expect(await summary(page).locator("b").first().textContent()).toBe("2 importados, 0 recusados");
  });

  it("shows and selects what came in, clearing a query that would hide it", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await setOwnHymns(page, [{ handle: 1, id: 0, file: "Rio da vida.xml", modified: 0, duplicate: false, hymn: RIO }]);
    await sectionButton(page, "Meus hinos").click();
    await page.getByPlaceholder("Pesquise por título ou número...").fill("rio");
    await expect.poll(() => rowTitles(page)).toEqual(["Rio da vida"]);
    await chooseFiles(page, [{ name: "Noite.txt", text: "Noite de paz\n\nNoite de amor\n" }]);
    await importChosen(page, "Ficheiros…");
    await expect.poll(() => summary(page).locator("b").first().textContent()).toBe("1 importado, 0 recusados");
    await expect.poll(() => rowTitles(page)).toEqual(["Rio da vida", "Noite de paz"]);
    expect(await page.getByPlaceholder("Pesquise por título ou número...").inputValue()).toBe("");
    expect(await page.locator(".hymn-sidebar-item.selected b").allTextContents()).toEqual(["Noite de paz"]);
    expect(await title(page)).toBe("Noite de paz");
    expect(await page.locator(".hymn-sidebar-empty").count()).toBe(0);
  });

  it("opens the Importar… menu inside the window, whole, however narrow the list pane", async () => {
    const page = await app().open({ initScript: installFakeHost, viewport: { width: 1080, height: 700 } });
    await sectionButton(page, "Meus hinos").click();
    await page.getByRole("button", { name: "Importar…" }).click();
    const menu = page.getByRole("menu");
    await menu.waitFor();
    const box = (await menu.boundingBox())!;
    const pane = (await page.locator(".hymn-sidebar").boundingBox())!;
    expect(box.x + box.width).toBeLessThanOrEqual(1080);
    // Past the pane's edge, and still what a press there reaches.
    expect(box.x + box.width).toBeGreaterThan(pane.x + pane.width);
    const hit = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.closest('[role="menu"]') !== null, { x: box.x + box.width - 4, y: box.y + box.height / 2 });
    expect(hit).toBe(true);
    // A press elsewhere closes it.
    await page.locator(".hymn-detail").click({ position: { x: 20, y: 200 } });
    expect(await menu.count()).toBe(0);
  });

  it("imports what is dropped on the window, from any section", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await dropFiles(page, [{ name: "hino.txt", text: "Hino trazido\n\nPrimeira linha\nsegunda\n" }]);
    await expect.poll(() => summary(page).locator("b").first().textContent()).toBe("1 importado, 0 recusados");
    expect(await sectionButton(page, "Meus hinos").getAttribute("class")).toContain("active");
    expect(await sent(page, "import-dropped")).toHaveLength(1);
    expect((await ownHymnFolder(page)).hymns.map((entry) => entry.hymn.title)).toEqual(["Hino trazido"]);
  });

  it("reads in a worker of the import's own script, started only when something is imported", async () => {
    const page = await app().open({ initScript: installFakeHost });
    // The workers the page starts, as it starts them: one that reads a single small file is over
    // before the browser's own news of it would always arrive.
    await page.evaluate(() => {
      const started: string[] = [];
      const Original = window.Worker;
      window.Worker = class extends Original {
        constructor(url: string | URL, options?: WorkerOptions) {
          super(url, options);
          started.push(new URL(url, location.href).pathname);
        }
      };
      (window as unknown as { startedWorkers: string[] }).startedWorkers = started;
    });
    const workers = () => page.evaluate(() => (window as unknown as { startedWorkers: string[] }).startedWorkers);
    const scripts = () => page.evaluate(() => performance.getEntriesByType("resource").map((entry) => entry.name).filter((name) => name.endsWith(".js")));
    expect((await scripts()).some((name) => name.includes("/assets/import-"))).toBe(false);
    await chooseFiles(page, [{ name: "a.txt", text: "A\n\numa linha\n" }]);
    await importChosen(page, "Uma pasta…");
    await expect.poll(() => summary(page).count()).toBe(1);
    expect(await workers()).toEqual([expect.stringMatching(/^\/assets\/import-[A-Za-z0-9_-]{8}\.js$/)]);
    expect((await sent(page, "choose-import"))[0]).toEqual({ type: "choose-import", what: "folder" });
  });
});

describe("exporting", () => {
  it("exports one hymn from its page and all of them from the section, and says where", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await setOwnHymns(page, [
      { handle: 1, id: 0, file: "Rio da vida.xml", modified: 0, duplicate: false, hymn: RIO },
      { handle: 2, id: 0, file: "Outro.xml", modified: 0, duplicate: false, hymn: { ...RIO, identity: "0b1e9a5c-3f2d-4e6a-9b7c-1d2e3f405162", title: "Outro", code: "S4" } },
    ]);
    await sectionButton(page, "Meus hinos").click();
    // The section shows with its part (ui/parts.ts): until then the list is the whole library's.
    await page.locator(".own-bar").waitFor();
    await page.locator(".hymn-sidebar-item", { hasText: "Rio da vida" }).click();
    await expect.poll(() => title(page)).toBe("Rio da vida");
    // A cancelled dialog says nothing.
    await page.getByRole("button", { name: "Exportar…" }).last().click();
    await expect.poll(async () => (await sent(page, "export-hymn")).length).toBe(1);
    expect(await notice(page).count()).toBe(0);

    await chooseSavePlace(page, "/home/ana/Rio da vida.xml");
    await page.locator(".hymn-detail").getByRole("button", { name: "Exportar…" }).click();
    await expect.poll(() => notice(page).textContent()).toBe("“Rio da vida” exportado para /home/ana/Rio da vida.xml.");
    await chooseSavePlace(page, "/media/pen");
    await page.locator(".own-bar").getByRole("button", { name: "Exportar…" }).click();
    await expect.poll(() => notice(page).textContent()).toBe("2 hinos exportados para /media/pen.");
    expect((await fakeHost(page)).written.map((w) => [w.kind, w.place, w.hymns!.map((h) => h.title)])).toEqual([
      ["hymn", "/home/ana/Rio da vida.xml", ["Rio da vida"]],
      ["hymns", "/media/pen", ["Rio da vida", "Outro"]],
    ]);
  });
});

describe("the lines about files", () => {
  it("show each in its own section only: an import's summary and an export in Meus hinos, the order's file in Culto", async () => {
    const page = await app().open({ initScript: installFakeHost, stored: { service: "[3]" } });
    await setOwnHymns(page, [{ handle: 1, id: 0, file: "Rio da vida.xml", modified: 0, duplicate: false, hymn: RIO }]);
    await sectionButton(page, "Meus hinos").click();
    await chooseSavePlace(page, "/media/pen");
    await page.locator(".own-bar").getByRole("button", { name: "Exportar…" }).click();
    await expect.poll(() => notice(page).textContent()).toBe("1 hino exportado para /media/pen.");
    for (const other of ["Hinos", "Favoritos", "Histórico", "Culto"]) {
      await sectionButton(page, other).click();
      expect(await notice(page).count(), other).toBe(0);
    }
    await sectionButton(page, "Meus hinos").click();
    await expect.poll(() => notice(page).count()).toBe(1);

    await chooseFiles(page, [{ name: "luz.txt", text: "Luz do mundo\n\nTu és a luz\n" }]);
    await importChosen(page, "Ficheiros…");
    await expect.poll(() => summary(page).locator("b").first().textContent()).toBe("1 importado, 0 recusados");
    for (const other of ["Hinos", "Favoritos", "Histórico", "Culto"]) {
      await sectionButton(page, other).click();
      expect(await summary(page).count(), other).toBe(0);
    }
    await sectionButton(page, "Meus hinos").click();
    expect(await summary(page).count()).toBe(1);

    await sectionButton(page, "Culto").click();
    await chooseSavePlace(page, "/media/pen/domingo.culto");
    await page.getByRole("button", { name: "Guardar culto…" }).click();
    await expect.poll(() => notice(page).textContent()).toBe("Culto guardado em /media/pen/domingo.culto.");
    await sectionButton(page, "Hinos").click();
    expect(await notice(page).count()).toBe(0);
    await sectionButton(page, "Culto").click();
    await expect.poll(() => notice(page).count()).toBe(1);
  });
});

describe("the service order as a file", () => {
  async function addToService(page: Page, ...numbers: number[]): Promise<void> {
    for (const n of numbers) {
      await sectionButton(page, "Hinos").click();
      await page.locator(".hymn-sidebar-item").filter({ has: page.locator(":scope > span", { hasText: new RegExp(`^${n}$`) }) }).click();
      await page.getByRole("button", { name: "Adicionar ao culto" }).click();
    }
  }
  const serviceNumbers = (page: Page) => page.locator(".service-item .hymn-sidebar-item > span").allTextContents();

  it("saves the order, opens it again in place of another, and undoes the opening", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await setOwnHymns(page, [{ handle: 1, id: 0, file: "Rio da vida.xml", modified: 0, duplicate: false, hymn: RIO }]);
    await addToService(page, 3, 1);
    await sectionButton(page, "Meus hinos").click();
    // The section shows with its part (ui/parts.ts): until then the list is the whole library's.
    await page.locator(".own-bar").waitFor();
    await page.locator(".hymn-sidebar-item", { hasText: "Rio da vida" }).click();
    await page.getByRole("button", { name: "Adicionar ao culto" }).click();
    await sectionButton(page, "Culto").click();
    await chooseSavePlace(page, "/home/ana/Culto.culto");
    await page.getByRole("button", { name: "Guardar culto…" }).click();
    await expect.poll(() => notice(page).textContent()).toBe("Culto guardado em /home/ana/Culto.culto.");
    const [file] = (await fakeHost(page)).written;
    const saved = JSON.parse(file!.text!) as { format: string; version: number; hymns: { identity: string; number: string; title: string; words?: OwnHymn }[] };
    expect(saved.format).toBe("orvanel-culto");
    expect(saved.hymns.map((h) => [h.identity, h.number, h.title])).toEqual([
      ["colecao:3", "3", "As Estações do Ano"],
      ["colecao:1", "1", "Louvor da Criação"],
      [RIO.identity, "S3", "Rio da vida"],
    ]);
    expect(saved.hymns[2]!.words).toEqual(RIO);

    // Another order, then the file again: it takes the order's place, and "Desfazer" brings the other back.
    await page.getByRole("button", { name: "Esvaziar" }).click();
    await addToService(page, 2);
    await sectionButton(page, "Culto").click();
    await chooseFiles(page, [{ name: "Culto.culto", text: file!.text! }]);
    await page.getByRole("button", { name: "Abrir culto…" }).click();
    await expect.poll(() => serviceNumbers(page)).toEqual(["3", "1", "S3"]);
    await page.getByRole("button", { name: "Desfazer" }).click();
    await expect.poll(() => serviceNumbers(page)).toEqual(["2"]);
  });

  /** The "Culto" rows as "place. number title (what the row says when this computer lacks the hymn)". */
  const serviceRows = (page: Page) =>
    page.locator(".service-item").evaluateAll((items) =>
      items.map((item) => {
        const text = (selector: string) => item.querySelector(selector)?.textContent ?? "";
        const why = text(".absent-reason");
        return `${text(".service-position")} ${text(".hymn-sidebar-item > span")} ${text(".hymn-sidebar-item b")}${why ? ` (${why})` : ""}`;
      }),
    );
  const LUZ: OwnHymn = { ...RIO, identity: "0b1e9a5c-3f2d-4e6a-9b7c-1d2e3f405162", title: "Luz do mundo", code: "S4" };
  const seven = () =>
    JSON.stringify({
      format: "orvanel-culto",
      version: 1,
      hymns: [
        { identity: "colecao:1", number: "1", title: "Louvor da Criação" },
        { identity: "colecao:2", number: "2", title: "" },
        { identity: RIO.identity, number: "S3", title: "Rio da vida", words: RIO },
        { identity: "colecao:3", number: "3", title: "" },
        { identity: LUZ.identity, number: "S4", title: "Luz do mundo", words: LUZ },
        { identity: "colecao:999", number: "999", title: "Hino de outra colecção" },
        { identity: "colecao:5", number: "5", title: "Outro nome" },
      ],
    });

  it("keeps the own hymns this computer lacks in their places, through a restart, until imported there", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await sectionButton(page, "Culto").click();
    await chooseFiles(page, [{ name: "de casa.culto", text: seven() }]);
    await page.getByRole("button", { name: "Abrir culto…" }).click();
    await expect.poll(() => notice(page).textContent()).toContain("2 hinos deste culto não estão neste computador: “Rio da vida”, “Luz do mundo”.");
    expect(await notice(page).textContent()).toContain("Não estão nesta colecção: 999 Hino de outra colecção.");
    const placed = [
      "1. 1 Louvor da Criação",
      "2. 2 Desperta, Alma, ao Novo Dia",
      "3. S3 Rio da vida (Não está neste computador)",
      "4. 3 As Estações do Ano",
      "5. S4 Luz do mundo (Não está neste computador)",
      "6. 999 Hino de outra colecção (Não está nesta colecção)",
      "7. 5 O Senhor Cuida de Mim",
    ];
    await expect.poll(() => serviceRows(page)).toEqual(placed);
    expect(await sectionButton(page, "Culto").locator("em").textContent()).toBe("7");

    // The banner's × closes the banner only; a restart keeps the places and what the file said.
    await page.getByRole("button", { name: "Fechar a mensagem" }).click();
    expect(await serviceRows(page)).toEqual(placed);
    expect((await app().stored(page)).service).toBe(`[1,2,${storeNumber(RIO.identity)},3,${storeNumber(LUZ.identity)},999,5]`);
    await page.reload();
    await sectionButton(page, "Culto").click();
    await expect.poll(() => serviceRows(page)).toEqual(placed);

    // Each imported from its own row fills its own place; the row that cannot be imported has no button.
    expect(await page.locator(".service-item").nth(5).getByRole("button", { name: "Importar o hino" }).count()).toBe(0);
    await page.locator(".service-item").nth(4).getByRole("button", { name: "Importar o hino" }).click();
    await expect.poll(() => serviceRows(page)).toEqual(placed.map((row) => (row.startsWith("5.") ? "5. S4 Luz do mundo" : row)));
    await page.locator(".service-item").nth(2).getByRole("button", { name: "Importar o hino" }).click();
    await expect.poll(() => serviceRows(page)).toEqual(placed.map((row) => row.replace(" (Não está neste computador)", "")));
    expect((await ownHymnFolder(page)).hymns.map((entry) => entry.hymn)).toEqual([LUZ, RIO]);
    // What the file said of them is not kept once they are here.
    expect(JSON.parse((await app().stored(page)).serviceAbsent!)).toEqual([expect.objectContaining({ id: 999 })]);
  });

  it("saves an order again with the entries this computer lacks whole, and takes one out from its row", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await sectionButton(page, "Culto").click();
    await chooseFiles(page, [{ name: "de casa.culto", text: seven() }]);
    await page.getByRole("button", { name: "Abrir culto…" }).click();
    await expect.poll(() => serviceNumbers(page)).toEqual(["1", "2", "S3", "3", "S4", "999", "5"]);
    await chooseSavePlace(page, "/media/pen/de novo.culto");
    await page.getByRole("button", { name: "Guardar culto…" }).click();
    await expect.poll(() => notice(page).textContent()).toBe("Culto guardado em /media/pen/de novo.culto.");
    const saved = JSON.parse((await fakeHost(page)).written[0]!.text!) as { hymns: { identity: string; words?: OwnHymn }[] };
    const sent7 = JSON.parse(seven()) as { hymns: { identity: string; words?: OwnHymn }[] };
    expect(saved.hymns.map((h) => h.identity)).toEqual(sent7.hymns.map((h) => h.identity));
    expect(saved.hymns[2]!.words).toEqual(RIO);
    expect(saved.hymns[4]!.words).toEqual(LUZ);

    await page.locator(".service-item").nth(5).getByRole("button", { name: "Retirar do culto" }).click();
    await expect.poll(() => serviceNumbers(page)).toEqual(["1", "2", "S3", "3", "S4", "5"]);
    // The arrows and Enter pass over an entry that has nothing to open.
    await page.getByPlaceholder("Pesquise por título ou número...").fill("S3");
    await page.keyboard.press("Enter");
    expect(await page.locator(".hymn-detail-header h1").textContent()).toBe("Louvor da Criação");
  });

  it("stands an entry that carries what no hymn may in its place, marked, and never imports it", async () => {
    const page = await app().open({ initScript: installFakeHost });
    const huge = { ...RIO, title: "a".repeat(781 * 1024) };
    const broken = { ...LUZ, parts: Array.from({ length: 1000 }, (_, i) => ({ kind: "verse", name: `v${i + 1}`, lines: ["linha"] })) };
    const text = JSON.stringify({
      format: "orvanel-culto",
      version: 1,
      hymns: [
        { identity: RIO.identity, number: "S3", title: "Rio da vida", words: huge },
        { identity: "colecao:5", number: "5", title: "" },
        { identity: LUZ.identity, number: "S4", title: "Luz\ndo mundo", words: broken },
      ],
    });
    await sectionButton(page, "Culto").click();
    await chooseFiles(page, [{ name: "estranho.culto", text }]);
    await page.getByRole("button", { name: "Abrir culto…" }).click();
    await expect.poll(() => serviceRows(page)).toEqual([
      "1. S3 Rio da vida (O hino é grande demais: no máximo 200 caracteres num campo, 500 numa linha, 200 linhas numa parte e 100 partes.)",
      "2. 5 O Senhor Cuida de Mim",
      "3. S4 Luz do mundo (Um campo de uma só linha tem uma quebra de linha.)",
    ]);
    expect(await page.getByRole("button", { name: /^Importar/ }).count()).toBe(0);
    expect(await notice(page).textContent()).toBe("Culto aberto de estranho.culto.");
    // Nothing of it was kept in the store's copy but what names it.
    expect((await app().stored(page)).serviceAbsent!.length).toBeLessThan(2000);
    expect(await sent(page, "save-hymn")).toEqual([]);
  });

  it("refuses a file that is no service order, and changes nothing", async () => {
    const page = await app().open({ initScript: installFakeHost, stored: { service: "[5]" } });
    await sectionButton(page, "Culto").click();
    await chooseFiles(page, [{ name: "notas.culto", text: "{\"format\": \"outro\"}" }]);
    await page.getByRole("button", { name: "Abrir culto…" }).click();
    await expect.poll(() => notice(page).textContent()).toBe("notas.culto: não é um ficheiro de culto");
    await notice(page).screenshot({ path: "build/service-refused.png" });
    expect(await serviceNumbers(page)).toEqual(["5"]);
  });
});
