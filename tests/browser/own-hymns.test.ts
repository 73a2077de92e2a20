import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { OwnHymn, OwnHymnList } from "../../ui/catalogue";
import { useApp } from "./browser";

const app = useApp();

interface Folder extends OwnHymnList {
  sent: { type: string; [field: string]: unknown }[];
  next: number;
}

/**
 * The init script: an in-memory folder behind the host's handler, answering the own hymns'
 * messages as the host does (the store number from the identity, a refused hymn without a title),
 * and a single monitor. A session value "own-folder" carries it across a reload.
 */
function installOwnFolder(): void {
  const carried = sessionStorage.getItem("own-folder");
  const folder: Folder = carried ? (JSON.parse(carried) as Folder) : { hymns: [], trash: [], unreadable: [], sent: [], next: 1 };
  (window as unknown as { __folder: Folder }).__folder = folder;
  const hymns = folder.hymns as Folder["hymns"][number][];
  const trash = folder.trash as Folder["trash"][number][];
  const idOf = (identity: string) => 1_000_000 + [...identity].reduce((sum, c) => (sum * 31 + c.charCodeAt(0)) % 1_000_000, 7);
  const list = () => ({ hymns: folder.hymns, trash: folder.trash, unreadable: folder.unreadable });
  const changed = () => {
    sessionStorage.setItem("own-folder", JSON.stringify(folder));
    setTimeout(() => window.dispatchEvent(new CustomEvent("orvanel-host", { detail: { type: "own-hymns", ...list() } })), 0);
  };
  const reply = (message: { type: string; [field: string]: unknown }): unknown => {
    switch (message.type) {
      case "monitors":
        return { monitors: [] };
      case "own-hymns":
        return list();
      case "save-hymn": {
        const hymn = message.hymn as OwnHymn;
        if (hymn.title.trim() === "") throw new Error("O hino não tem título.");
        if (hymn.parts.length === 0) throw new Error("O hino não tem partes.");
        if (hymn.title === "Recusado") throw new Error("Não foi possível escrever o ficheiro.");
        const kept = { ...hymn, identity: hymn.identity || `hino-${folder.next}` };
        const at = hymns.findIndex((entry) => entry.handle === message.handle);
        const handle = at >= 0 ? hymns[at]!.handle : folder.next++;
        const entry = { handle, id: idOf(kept.identity), file: `${kept.identity}.xml`, modified: Date.now(), duplicate: false, hymn: kept };
        if (at >= 0) hymns[at] = entry;
        else hymns.push(entry);
        changed();
        return { handle, id: entry.id };
      }
      case "delete-hymn": {
        const at = hymns.findIndex((entry) => entry.handle === message.handle);
        if (at < 0) throw new Error("no such hymn");
        const [gone] = hymns.splice(at, 1);
        const mark = folder.next++;
        trash.push({ trash: mark, title: gone!.hymn.title, file: gone!.file, deleted: Date.now() });
        (window as unknown as { __gone: Record<number, unknown> }).__gone ??= {};
        sessionStorage.setItem(`gone-${mark}`, JSON.stringify(gone));
        changed();
        return { trash: mark };
      }
      case "restore-hymn": {
        const at = trash.findIndex((entry) => entry.trash === message.trash);
        if (at < 0) throw new Error("no such file in the trash");
        trash.splice(at, 1);
        hymns.push(JSON.parse(sessionStorage.getItem(`gone-${String(message.trash)}`)!) as Folder["hymns"][number]);
        changed();
        return { handle: hymns.at(-1)!.handle };
      }
      default:
        throw new Error(`unknown message type ${message.type}`);
    }
  };
  (window as unknown as { webkit: unknown }).webkit = {
    messageHandlers: {
      orvanel: {
        postMessage(message: { type: string }) {
          folder.sent.push(message);
          try {
            return Promise.resolve(JSON.parse(JSON.stringify(reply(message)) ?? "null") as unknown);
          } catch (error) {
            return Promise.reject(error as Error);
          }
        },
      },
    },
  };
}

const folder = (page: Page) => page.evaluate(() => (window as unknown as { __folder: Folder }).__folder);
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
    const page = await app().open({ initScript: installOwnFolder });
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
      { kind: "verse", name: "", lines: ["Tu és a luz", "do mundo inteiro"] },
      { kind: "chorus", name: "", lines: ["Brilha, brilha"] },
      { kind: "verse", name: "", lines: ["Segundo verso", "vem aqui"] },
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
    const page = await app().open({ initScript: installOwnFolder });
    await sectionButton(page, "Meus hinos").click();
    await page.getByRole("button", { name: "Novo hino" }).click();
    await part(page, 1).fill("Um verso");
    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toBe("O título é obrigatório.");
    expect((await folder(page)).sent.filter((m) => m.type === "save-hymn")).toEqual([]);

    await field(page, "Título").fill("Recusado");
    await page.getByRole("button", { name: "Guardar" }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toBe("Não foi possível escrever o ficheiro.");
    // The editor stays open with what was typed.
    expect(await field(page, "Título").inputValue()).toBe("Recusado");
  });
});

describe("unsaved changes", () => {
  it("asks before leaving the editor, and sets the close prompt only while an edit is unsaved", async () => {
    const page = await app().open({ initScript: installOwnFolder });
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
    expect(await prompting()).toBe(false);
    expect(await sectionButton(page, "Favoritos").getAttribute("class")).toBe("active");
    expect((await folder(page)).hymns).toEqual([]);
  });

  it("drops the changes on Cancelar without asking", async () => {
    const page = await app().open({ initScript: installOwnFolder });
    await writeHymn(page, "Antigo", "", "Verso");
    await page.getByRole("button", { name: "Editar" }).click();
    await field(page, "Título").fill("Novo nome");
    await page.locator(".editor-footer").getByRole("button", { name: "Cancelar" }).click();
    await expect.poll(() => title(page)).toBe("Antigo");
    expect(await page.getByRole("alertdialog").count()).toBe(0);
  });
});

describe("deleting", () => {
  it("moves a hymn to the trash, undoes it, and restores a second one from Apagados", async () => {
    const page = await app().open({ initScript: installOwnFolder });
    await writeHymn(page, "Primeiro", "1", "Um");
    await writeHymn(page, "Segundo", "2", "Dois");

    await page.getByRole("button", { name: "Apagar" }).click();
    await expect.poll(() => rowTitles(page)).toEqual(["Primeiro"]);
    expect(await page.locator(".own-trash-item b").allTextContents()).toEqual(["Segundo"]);
    await page.getByRole("button", { name: "Desfazer" }).click();
    await expect.poll(() => rowTitles(page)).toEqual(["Primeiro", "Segundo"]);
    expect(await page.locator(".own-trash-item").count()).toBe(0);

    // Deleting the next hymn replaces the offer; the first goes back through "Restaurar".
    await page.locator(".hymn-sidebar-item", { hasText: "Primeiro" }).click();
    await page.getByRole("button", { name: "Apagar" }).click();
    await page.locator(".hymn-sidebar-item", { hasText: "Segundo" }).click();
    await page.getByRole("button", { name: "Apagar" }).click();
    await expect.poll(() => page.locator(".own-undo").textContent()).toContain("Segundo");
    await page.getByRole("button", { name: "Restaurar Primeiro" }).click();
    await expect.poll(() => rowTitles(page)).toEqual(["Primeiro"]);
    expect(await page.locator(".own-trash-item b").allTextContents()).toEqual(["Segundo"]);
  });

  it("keeps a deleted hymn's favourite and order entries, which come back with it", async () => {
    const page = await app().open({ initScript: installOwnFolder });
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
