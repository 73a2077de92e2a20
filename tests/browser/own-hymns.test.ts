import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useApp } from "./browser";
import { chooseFiles, fakeHost, fillDisk, holdOwnHymnList, installFakeHost, releaseOwnHymnList, setOwnHymns, unplug } from "./fake-host";
import { present, shownLines } from "./presentation-page";
import { ROW_HEIGHT } from "../../ui/views/useFirstFrameRows";

const app = useApp();

const folder = async (page: Page) => (await fakeHost(page)).folder;
const sectionButton = (page: Page, name: string) => page.locator("nav button", { hasText: new RegExp(`^${name}`) });
const title = (page: Page) => page.locator(".hymn-detail-header h1").textContent();
const field = (page: Page, label: string) => page.getByRole("textbox", { name: label, exact: true });
const part = (page: Page, n: number) => page.getByLabel(`Parte ${n}`, { exact: true });
const rowTitles = (page: Page) => page.locator(".hymn-sidebar-item b").allTextContents();
const search = (page: Page) => page.getByPlaceholder("Pesquise por título ou número...");

async function paste(page: Page, target: ReturnType<typeof part>, text: string): Promise<void> {
  await target.focus();
  await target.evaluate((element, text) => {
    const data = new DataTransfer();
    data.setData("text/plain", text);
    const event = new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true });
    // A paste nobody took goes into the field, as the browser would put it.
    if (element.dispatchEvent(event)) {
      (element as HTMLTextAreaElement).value = text;
      element.dispatchEvent(new Event("input", { bubbles: true }));
    }
  }, text);
}

/** Writes a hymn through the editor and waits until the host lists it. */
async function writeHymn(page: Page, name: string, code: string, words: string): Promise<void> {
  await sectionButton(page, "Meus hinos").click();
  await page.getByRole("button", { name: "Novo hino" }).click();
  await field(page, "Título").fill(name);
  await field(page, "Número ou código").fill(code);
  await part(page, 1).fill(words);
  await page.getByRole("button", { name: "Guardar" }).click();
  await expect.poll(() => title(page)).toBe(name);
}

describe("writing a hymn", () => {
  it("splits a pasted song into parts, saves it, and lists it with its code in the section and after the 193", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await sectionButton(page, "Meus hinos").click();
    await expect.poll(() => page.locator(".hymn-sidebar-empty").textContent()).toContain("Novo hino");
    await page.getByRole("button", { name: "Novo hino" }).click();
    await field(page, "Título").fill("Luz do mundo");
    await field(page, "Número ou código").fill("S12");
    await paste(page, part(page, 1), "Tu és a luz\ndo mundo inteiro\n\nCoro:\nBrilha, brilha\n\nSegundo verso\nvem aqui\n");
    await expect.poll(() => page.locator(".editor-part textarea").count()).toBe(3);
    expect(await page.locator(".editor-part select").evaluateAll((all) => all.map((s) => (s as HTMLSelectElement).value))).toEqual([
      "verse",
      "chorus",
      "verse",
    ]);
    expect(await part(page, 2).inputValue()).toBe("Brilha, brilha");

    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => title(page)).toBe("Luz do mundo");
    const [entry] = (await folder(page)).hymns;
    expect(entry!.hymn.parts).toEqual([
      { kind: "verse", name: "v1", lines: ["Tu és a luz", "do mundo inteiro"] },
      { kind: "chorus", name: "c", lines: ["Brilha, brilha"] },
      { kind: "verse", name: "v2", lines: ["Segundo verso", "vem aqui"] },
    ]);
    expect(await sectionButton(page, "Meus hinos").locator("em").textContent()).toBe("1");
    expect(await page.locator(".hymn-sidebar-item > span").allTextContents()).toEqual(["S12"]);

    await sectionButton(page, "Hinos").click();
    await expect.poll(() => page.locator(".hymn-sidebar-item").count()).toBe(194);
    expect((await rowTitles(page)).at(-1)).toBe("Luz do mundo");
    // Found by its code and, with the lyrics switch on, by its words.
    await search(page).fill("s12");
    await expect.poll(() => rowTitles(page)).toEqual(["Luz do mundo"]);
  });

  it("refuses a hymn without a title in the editor, and shows the host's refusal", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await sectionButton(page, "Meus hinos").click();
    await page.getByRole("button", { name: "Novo hino" }).click();
    await part(page, 1).fill("Um verso");
    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toBe("O título é obrigatório.");
    expect((await fakeHost(page)).sent.filter((m) => m.type === "save-hymn")).toEqual([]);

    // What the host refuses is told in words, and the editor keeps what was typed.
    await field(page, "Título").fill("Longo");
    await part(page, 1).fill("a".repeat(501));
    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toContain("grande demais");
    await part(page, 1).fill("Um verso");
    await field(page, "Ordem").fill("V1 C");
    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toContain("A ordem nomeia uma parte");
    expect(await field(page, "Título").inputValue()).toBe("Longo");
    expect((await folder(page)).hymns).toEqual([]);
  });
});

describe("a full disk", () => {
  const DISK_FULL = "Não foi possível guardar o hino: o disco está cheio.";

  it("says so in an import's summary, and in the editor, which keeps the edit", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await fillDisk(page, true);
    await chooseFiles(page, [{ name: "Noite.txt", text: "Noite de paz\n\nNoite de amor\n" }]);
    await sectionButton(page, "Meus hinos").click();
    await page.getByRole("button", { name: "Importar…" }).click();
    await page.getByRole("menuitem", { name: "Ficheiros…" }).click();
    await expect.poll(() => page.locator(".import-summary").textContent()).toContain(`Noite.txt: ${DISK_FULL}`);

    await page.getByRole("button", { name: "Novo hino" }).click();
    await field(page, "Título").fill("Luz");
    await part(page, 1).fill("Um verso");
    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toBe(DISK_FULL);
    expect(await field(page, "Título").inputValue()).toBe("Luz");
    expect((await folder(page)).hymns).toEqual([]);
  });
});

describe("unsaved changes", () => {
  it("asks before leaving the editor, and sets the close prompt only while an edit is unsaved", async () => {
    const page = await app().open({ initScript: installFakeHost });
    const prompting = () => page.evaluate(() => typeof window.onbeforeunload === "function");
    await sectionButton(page, "Meus hinos").click();
    await page.getByRole("button", { name: "Novo hino" }).click();
    // An untouched editor leaves without a word.
    expect(await prompting()).toBe(false);
    await sectionButton(page, "Hinos").click();
    await expect.poll(() => page.locator(".hymn-editor").count()).toBe(0);

    await sectionButton(page, "Meus hinos").click();
    await page.getByRole("button", { name: "Novo hino" }).click();
    await field(page, "Título").fill("Rascunho");
    await expect.poll(prompting).toBe(true);
    await sectionButton(page, "Favoritos").click();
    const dialog = page.getByRole("alertdialog");
    await expect.poll(() => dialog.count()).toBe(1);
    await dialog.getByRole("button", { name: "Continuar a editar" }).click();
    expect(await field(page, "Título").inputValue()).toBe("Rascunho");

    await sectionButton(page, "Favoritos").click();
    await dialog.getByRole("button", { name: "Sair sem guardar" }).click();
    await expect.poll(() => page.locator(".hymn-editor").count()).toBe(0);
    // The prompt goes with the effect that set it, which runs after the frame without the editor.
    await expect.poll(prompting).toBe(false);
    expect(await sectionButton(page, "Favoritos").getAttribute("class")).toBe("active");
    expect((await folder(page)).hymns).toEqual([]);
  });

  it("asks before a press on a row of the list leaves an unsaved edit", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await writeHymn(page, "Antigo", "", "Verso");
    await page.getByRole("button", { name: "Editar" }).click();
    await field(page, "Título").fill("Novo nome");
    // The editor tells the shell it differs from an effect after the frame that shows the change.
    await expect.poll(() => page.evaluate(() => typeof window.onbeforeunload === "function")).toBe(true);
    const row = page.locator(".hymn-sidebar-item", { hasText: "Antigo" });
    const dialog = page.getByRole("alertdialog");
    await row.click();
    await expect.poll(() => dialog.count()).toBe(1);
    await dialog.getByRole("button", { name: "Continuar a editar" }).click();
    expect(await field(page, "Título").inputValue()).toBe("Novo nome");

    await row.click();
    await dialog.getByRole("button", { name: "Sair sem guardar" }).click();
    await expect.poll(() => title(page)).toBe("Antigo");
    expect(await page.locator(".hymn-editor").count()).toBe(0);
  });

  it("asks before Cancelar drops changes, and leaves an untouched edit without a word", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await writeHymn(page, "Antigo", "", "Verso");
    const dialog = page.getByRole("alertdialog");
    const footerCancel = page.locator(".editor-footer").getByRole("button", { name: "Cancelar" });
    const headerCancel = page.locator(".hymn-editor .settings-header").getByRole("button", { name: "Cancelar" });

    await page.getByRole("button", { name: "Editar" }).click();
    await footerCancel.click();
    await expect.poll(() => title(page)).toBe("Antigo");
    expect(await dialog.count()).toBe(0);

    // Either Cancelar asks; "Continuar a editar" (and Escape) keep what was typed.
    await page.getByRole("button", { name: "Editar" }).click();
    await field(page, "Título").fill("Novo nome");
    for (const cancel of [footerCancel, headerCancel]) {
      await cancel.click();
      expect(await dialog.locator("h2").textContent()).toBe("Descartar as alterações?");
      expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Continuar a editar");
      await dialog.getByRole("button", { name: "Continuar a editar" }).click();
      expect(await field(page, "Título").inputValue()).toBe("Novo nome");
    }
    await footerCancel.click();
    await page.keyboard.press("Escape");
    expect(await dialog.count()).toBe(0);
    expect(await page.locator(".hymn-editor").count()).toBe(1);

    await footerCancel.click();
    await dialog.getByRole("button", { name: "Descartar" }).click();
    await expect.poll(() => title(page)).toBe("Antigo");
    expect((await folder(page)).hymns.map((entry) => entry.hymn.title)).toEqual(["Antigo"]);
  });

  it("saves with Ctrl+S from any field of the form", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await writeHymn(page, "Antigo", "", "Verso");
    await page.getByRole("button", { name: "Editar" }).click();
    await part(page, 1).fill("Verso mudado");
    await page.keyboard.press("Control+s");
    await expect.poll(() => title(page)).toBe("Antigo");
    expect((await folder(page)).hymns.map((entry) => entry.hymn.parts[0]!.lines)).toEqual([["Verso mudado"]]);
    expect(await page.locator(".hymn-editor").count()).toBe(0);
  });
});

describe("a hymn just saved", () => {
  const selectedTitles = (page: Page) => page.locator(".hymn-sidebar-item.selected b").allTextContents();

  it("is selected and shown in the list, the query cleared only when it would hide it", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await sectionButton(page, "Meus hinos").click();
    await search(page).fill("zz");
    await writeHymn(page, "Luz do mundo", "S1", "Tu és a luz");
    await expect.poll(() => selectedTitles(page)).toEqual(["Luz do mundo"]);
    expect(await search(page).inputValue()).toBe("");

    // An edit the query still finds keeps the query; one it no longer finds clears it.
    await search(page).fill("luz");
    await page.getByRole("button", { name: "Editar" }).click();
    await part(page, 1).fill("Tu és a luz do mundo");
    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => page.locator(".hymn-editor").count()).toBe(0);
    await expect.poll(() => selectedTitles(page)).toEqual(["Luz do mundo"]);
    expect(await search(page).inputValue()).toBe("luz");
    await page.getByRole("button", { name: "Editar" }).click();
    await field(page, "Título").fill("Sal da terra");
    await part(page, 1).fill("Vós sois o sal");
    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => selectedTitles(page)).toEqual(["Sal da terra"]);
    expect(await search(page).inputValue()).toBe("");
    expect(await title(page)).toBe("Sal da terra");
  });

  it("is saved as a new hymn, and says so, when another window deleted it meanwhile", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await writeHymn(page, "Antigo", "", "Verso");
    const [before] = (await folder(page)).hymns;
    await page.getByRole("button", { name: "Editar" }).click();
    await part(page, 1).fill("Verso mudado");
    expect(await page.locator(".editor-gone").count()).toBe(0);
    // The host's news that the file left the folder, as after "Apagar" in the other window.
    await setOwnHymns(page, []);
    await expect.poll(() => page.locator(".editor-gone").textContent()).toBe("Este hino foi apagado noutra janela. Guardar escreve-o como um hino novo.");
    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => title(page)).toBe("Antigo");
    const [after] = (await folder(page)).hymns;
    expect(after!.handle).not.toBe(before!.handle);
    expect(after!.hymn.parts[0]!.lines).toEqual(["Verso mudado"]);
    // The same hymn: its favourite, history and order entries still name it.
    expect(after!.hymn.identity).toBe(before!.hymn.identity);
  });

  it("shows no reference where it has none, in the list or on its page", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await writeHymn(page, "Sem referência", "S2", "Verso");
    expect(await page.locator(".hymn-sidebar-item.selected small").textContent()).toBe("");
    expect(await page.locator(".hymn-detail-header p").textContent()).toBe("");
    // And the row is as tall as the collection's.
    await sectionButton(page, "Hinos").click();
    const heights = await page.locator(".hymn-sidebar-item").evaluateAll((items) => [items[0]!, items.at(-1)!].map((item) => item.getBoundingClientRect().height));
    expect(heights[1]).toBe(heights[0]);
  });
});

describe("deleting", () => {
  it("moves a hymn to the trash, undoes it, and restores a second one from Apagados", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await writeHymn(page, "Primeiro", "1", "Um");
    await writeHymn(page, "Segundo", "2", "Dois");

    await page.getByRole("button", { name: "Apagar" }).click();
    await expect.poll(() => rowTitles(page)).toEqual(["Primeiro"]);
    expect(await page.locator(".own-trash-item b").allTextContents()).toEqual(["Segundo"]);
    await page.getByRole("button", { name: "Desfazer" }).click();
    await expect.poll(() => rowTitles(page)).toEqual(["Primeiro", "Segundo"]);
    expect(await page.locator(".own-trash-item").count()).toBe(0);
    // The hymn comes back selected and shown, not to a blank page.
    await expect.poll(() => title(page)).toBe("Segundo");
    expect(await page.locator(".hymn-sidebar-item.selected b").allTextContents()).toEqual(["Segundo"]);

    // Deleting the next hymn replaces the offer; the first goes back through "Restaurar".
    await page.locator(".hymn-sidebar-item", { hasText: "Primeiro" }).click();
    await page.getByRole("button", { name: "Apagar" }).click();
    await page.locator(".hymn-sidebar-item", { hasText: "Segundo" }).click();
    await page.getByRole("button", { name: "Apagar" }).click();
    await expect.poll(() => page.locator(".own-undo").textContent()).toContain("Segundo");
    await page.getByRole("button", { name: "Restaurar Primeiro" }).click();
    await expect.poll(() => rowTitles(page)).toEqual(["Primeiro"]);
    await expect.poll(() => title(page)).toBe("Primeiro");
    expect(await page.locator(".own-trash-item b").allTextContents()).toEqual(["Segundo"]);
  });

  it("keeps a deleted hymn's favourite and order entries, which come back with it", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await writeHymn(page, "Guardado", "7", "Palavras");
    const id = (await folder(page)).hymns[0]!.id;
    await page.getByRole("button", { name: "Favourite" }).click();
    await page.getByRole("button", { name: "Adicionar ao culto" }).click();
    await sectionButton(page, "Culto").click();
    await expect.poll(() => rowTitles(page)).toEqual(["Guardado"]);

    await sectionButton(page, "Meus hinos").click();
    await page.locator(".hymn-sidebar-item", { hasText: "Guardado" }).click();
    await page.getByRole("button", { name: "Apagar" }).click();
    await sectionButton(page, "Favoritos").click();
    await expect.poll(() => rowTitles(page)).not.toContain("Guardado");
    const stored = await app().stored(page);
    expect(JSON.parse(stored.favorites!)).toContain(id);
    expect(JSON.parse(stored.service!)).toEqual([id]);

    await page.getByRole("button", { name: "Desfazer" }).click();
    await expect.poll(() => rowTitles(page)).toContain("Guardado");
    await sectionButton(page, "Culto").click();
    await expect.poll(() => rowTitles(page)).toEqual(["Guardado"]);
  });
});

describe("two copies of one hymn", () => {
  it("shows both, each with its file, and keeps the one chosen with Manter esta", async () => {
    const page = await app().open({ initScript: installFakeHost });
    const copy = (handle: number, file: string, words: string) => ({
      handle,
      id: 0,
      file,
      modified: Date.UTC(2026, 11, handle, 12),
      duplicate: false,
      hymn: {
        identity: "0b6d2f3e-1c2d-4e5f-8a9b-0c1d2e3f4a5b",
        title: "Cópia",
        otherTitles: [],
        code: "",
        reference: "",
        parts: [{ kind: "verse" as const, name: "v1", lines: [words] }],
        order: "",
        authors: [],
        copyright: "",
        ccli: "",
      },
    });
    await setOwnHymns(page, [copy(1, "Cópia.xml", "Da igreja"), copy(2, "Cópia (conflito).xml", "De casa")]);
    await sectionButton(page, "Meus hinos").click();
    // Two copies of one title go by their file names.
    await expect.poll(() => page.locator(".hymn-history-time").allTextContents()).toEqual([
      expect.stringContaining("Cópia (conflito).xml") as unknown as string,
      expect.stringContaining("Cópia.xml") as unknown as string,
    ]);

    await page.locator(".hymn-sidebar-item", { hasText: "Cópia (conflito).xml" }).click();
    await expect.poll(() => page.locator(".hymn-detail-lyrics").textContent()).toBe("De casa");
    // A copy without a reference line is named by its file alone, with no empty category before it.
    expect(await page.locator(".hymn-detail-header p").textContent()).toBe("Cópia (conflito).xml");
    // One store number, two files: only the copy being read is marked as selected.
    expect(await page.locator(".hymn-sidebar-item.selected .hymn-history-time").allTextContents()).toEqual([
      expect.stringContaining("Cópia (conflito).xml") as unknown as string,
    ]);
    await page.getByRole("button", { name: "Manter esta" }).click();
    await expect.poll(async () => (await folder(page)).hymns.map((entry) => entry.file)).toEqual(["Cópia (conflito).xml"]);
    await expect.poll(() => page.locator(".hymn-sidebar-item").count()).toBe(1);
    expect(await page.locator(".hymn-history-time").count()).toBe(0);
    // The reading view follows the selection to the copy's new record a render later.
    await expect.poll(() => page.getByRole("button", { name: "Manter esta" }).count()).toBe(0);
    expect(await page.locator(".own-trash-item small").textContent()).toContain("Cópia.xml");
  });
});

/** What the document's first render put on the page, as the first frame shows it. */
interface FirstRender {
  /** The "Meus hinos" count badge, or null without one. */
  mine: string | null;
  /** The "Culto" count badge, or null without one. */
  service: string | null;
  /** The hymn list's scroll height: every row's, drawn or still to come. */
  listHeight: number;
}

/** An init script: keeps what the page held when its root first got content. */
function recordFirstRender(): void {
  const observer = new MutationObserver(() => {
    if (!document.getElementById("root")?.firstChild) return;
    observer.disconnect();
    const badge = (label: string) =>
      [...document.querySelectorAll("nav button")].find((button) => button.textContent?.startsWith(label))?.querySelector("em")?.textContent ?? null;
    const first: FirstRender = {
      mine: badge("Meus hinos"),
      service: badge("Culto"),
      listHeight: document.querySelector(".hymn-sidebar-list")?.scrollHeight ?? -1,
    };
    (window as unknown as { firstRender: FirstRender }).firstRender = first;
  });
  observer.observe(document, { childList: true, subtree: true });
}

const firstRender = (page: Page) => page.evaluate(() => (window as unknown as { firstRender?: FirstRender }).firstRender);

/** `count` own hymns as the host lists them, numbered "1", "2" ... */
const numberedHymns = (count: number) =>
  Array.from({ length: count }, (_, i) => ({
    handle: i + 1,
    id: 0,
    file: `Hino próprio ${i + 1}.xml`,
    modified: Date.UTC(2026, 11, 1, 12),
    duplicate: false,
    hymn: {
      identity: `00000000-0000-4000-8000-${String(i + 1).padStart(12, "0")}`,
      title: `Hino próprio ${i + 1}`,
      otherTitles: [],
      code: String(i + 1),
      reference: "",
      parts: [{ kind: "verse" as const, name: "v1", lines: ["Cantai ao Senhor"] }],
      order: "",
      authors: [],
      copyright: "",
      ccli: "",
    },
  }));

describe("the first frame", () => {
  it("already counts the own hymns and lists them after the 193", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await setOwnHymns(page, numberedHymns(40));
    // The order holds a collection hymn and an own one, which it counts before its record has come.
    const own = (await fakeHost(page)).folder.hymns[5]!.id;
    await page.evaluate((id) => localStorage.setItem("service", JSON.stringify([7, id])), own);
    await page.addInitScript(recordFirstRender);
    await page.reload();
    await expect.poll(() => page.locator(".hymn-sidebar-item").count()).toBe(233);
    const first = await firstRender(page);
    expect(first?.mine).toBe("40");
    expect(first?.service).toBe("2");
    // The list was as long as it is with every row drawn (to a row's rounding): the 40 were in
    // it from the start, and its scroll bar stays as it was.
    const full = await page.locator(".hymn-sidebar-list").evaluate((list) => list.scrollHeight);
    expect(Math.abs(first!.listHeight - full)).toBeLessThan(ROW_HEIGHT);
    expect((await rowTitles(page)).slice(192, 195)).toEqual([expect.any(String), "Hino próprio 1", "Hino próprio 2"]);
  });

  it("comes without them when the host does not answer in time, and lists them when it does", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await setOwnHymns(page, numberedHymns(3));
    await holdOwnHymnList(page, true);
    await page.addInitScript(recordFirstRender);
    await page.reload();
    await expect.poll(() => firstRender(page)).toMatchObject({ mine: null });
    expect(await page.locator(".hymn-sidebar-item").count()).toBeGreaterThan(0);
    await releaseOwnHymnList(page);
    await expect.poll(() => sectionButton(page, "Meus hinos").locator("em").textContent()).toBe("3");
    await expect.poll(() => page.locator(".hymn-sidebar-item").count()).toBe(196);
  });
});

describe("presenting", () => {
  it("sings an own hymn in the order written for it", async () => {
    const page = await app().open({ initScript: installFakeHost });
    await unplug(page, "DUMMY1");
    await sectionButton(page, "Meus hinos").click();
    await page.getByRole("button", { name: "Novo hino" }).click();
    await field(page, "Título").fill("Em ordem");
    await paste(page, part(page, 1), "Primeiro verso\n\nRefrão\nO refrão");
    await field(page, "Ordem").fill("C V1 C");
    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => title(page)).toBe("Em ordem");

    await present(page);
    expect(await page.locator(".slide-indicators button").count()).toBe(3);
    const seen = [await shownLines(page)];
    for (let step = 0; step < 2; step++) {
      await page.keyboard.press("ArrowRight");
      await expect.poll(() => shownLines(page)).not.toEqual(seen.at(-1));
      seen.push(await shownLines(page));
    }
    expect(seen).toEqual([["O refrão"], ["Primeiro verso"], ["O refrão"]]);
  });
});
