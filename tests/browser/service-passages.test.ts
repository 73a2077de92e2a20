// The order's passages through its file and the store, against the fake host and its Bibles: a
// file from another computer names a passage of a Bible installed here and one of a Bible that is
// not; both keep their places between the hymns, across a reload, and in the file saved again, the
// missing one marked with the Bibles that are, and read from one of them once it is chosen.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { passageEntryId } from "../../ui/state";
import { useApp } from "./browser";
import { shippedHymn } from "./presentation-page";
import { installFakeBibles, testBible } from "./fake-bibles";
import { chooseFiles, chooseSavePlace, fakeHost, installFakeHost } from "./fake-host";

const app = useApp();
const sectionButton = (page: Page, name: string) => page.locator("nav button", { hasText: new RegExp(`^${name}`) });

const john = { book: "John", from: { chapter: 3, verse: 16 }, to: { chapter: 3, verse: 17 } };
const psalm = { book: "Ps", from: { chapter: 23, verse: 1 }, to: { chapter: 23, verse: 6 } };
const HERE = { name: "World English Bible", abbreviation: "web" };
const ELSEWHERE = { name: "Almeida Revista e Corrigida", abbreviation: "ARC" };
const FILE = JSON.stringify({
  format: "orvanel-culto",
  version: 2,
  hymns: [
    { identity: "colecao:1", number: "1", title: "Louvor da Criação" },
    { passage: { reference: "João 3:16–17", bible: ELSEWHERE, ranges: [john] } },
    { passage: { reference: "Salmos 23", bible: HERE, ranges: [psalm] } },
    { identity: "colecao:2", number: "2", title: "" },
  ],
});

/** The "Culto" rows as "place. title", and for a passage " · what it says under it". */
const rows = (page: Page) =>
  page.locator(".service-item").evaluateAll((items) =>
    items.map((item) => {
      const text = (selector: string) => item.querySelector(selector)?.textContent ?? "";
      const under = item.classList.contains("passage") || item.classList.contains("absent") ? ` · ${text("small")}` : "";
      return `${text(".service-position")} ${text("b")}${under}`;
    }),
  );

async function saved(page: Page, place: string): Promise<{ version: number; hymns: unknown[] }> {
  await chooseSavePlace(page, place);
  await page.getByRole("button", { name: "Guardar culto…" }).click();
  await expect.poll(async () => (await fakeHost(page)).written.some((file) => file.place === place)).toBe(true);
  const file = (await fakeHost(page)).written.find((each) => each.place === place)!;
  return JSON.parse(file.text!) as { version: number; hymns: unknown[] };
}

describe("passages of the order in its file", () => {
  it("keeps a passage whose Bible is missing in its place, marked, through a reload and a save, until another Bible is chosen for it", async () => {
    const page = await app().open({ initScript: installFakeHost + installFakeBibles([testBible()]) });
    await sectionButton(page, "Culto").click();
    await chooseFiles(page, [{ name: "de casa.culto", text: FILE }]);
    await page.getByRole("button", { name: "Abrir culto…" }).click();
    const placed = [
      `1. ${shippedHymn(1).title}`,
      "2. João 3:16–17 · Esta Bíblia não está neste computador (Almeida Revista e Corrigida)",
      "3. Salmos 23 · web · World English Bible",
      `4. ${shippedHymn(2).title}`,
    ];
    await expect.poll(() => rows(page)).toEqual(placed);
    expect(await sectionButton(page, "Culto").locator("em").textContent()).toBe("4");
    expect(await page.locator(".service-bar span").textContent()).toBe("2 hinos, 2 passagens");
    // Its row offers the Bibles installed; its reading view says the same.
    await expect.poll(() => page.getByRole("combobox", { name: "Ler noutra Bíblia" }).locator("option").allTextContents()).toEqual(["Ler noutra Bíblia…", "World English Bible (web)"]);
    await page.locator(".service-item", { hasText: "João 3:16–17" }).locator(".hymn-sidebar-item").click();
    await page.locator(".passage-detail [role=status]", { hasText: "Esta Bíblia não está neste computador" }).waitFor();
    // The one whose Bible is here reads, with the order's button.
    await page.locator(".service-item", { hasText: "Salmos 23" }).locator(".hymn-sidebar-item").click();
    await expect.poll(() => page.locator(".passage-detail h1").textContent()).toBe("Salmos 23");
    expect(await page.locator(".passage-text p").first().textContent()).toContain("Yahweh is my shepherd");
    await page.locator(".passage-detail").getByRole("button", { name: "Retirar do culto" }).waitFor();

    const ids = [1, passageEntryId([john]), passageEntryId([psalm]), 2];
    expect((await app().stored(page)).service).toBe(JSON.stringify(ids));
    await page.reload();
    await sectionButton(page, "Culto").click();
    await expect.poll(async () => (await rows(page))[1]).toBe(placed[1]);

    // Saved from here, each passage whole, the missing Bible's as it came.
    const again = await saved(page, "/home/ana/again.culto");
    expect(again.version).toBe(2);
    expect(again.hymns.slice(1, 3)).toEqual([
      { passage: { reference: "João 3:16–17", bible: ELSEWHERE, ranges: [john] } },
      { passage: { reference: "Salmos 23", bible: HERE, ranges: [psalm] } },
    ]);

    // Read from the Bible installed: the row is a passage like the other, and the file names that Bible.
    await page.getByRole("combobox", { name: "Ler noutra Bíblia" }).selectOption({ label: "World English Bible (web)" });
    await expect.poll(async () => (await rows(page))[1]).toBe("2. João 3:16–17 · web · World English Bible");
    const chosen = await saved(page, "/home/ana/chosen.culto");
    expect(chosen.hymns[1]).toEqual({ passage: { reference: "João 3:16–17", bible: HERE, ranges: [john] } });

    // Moved and taken out like a hymn: up with its arrow, out from its reading view.
    await page.locator(".service-item", { hasText: "Salmos 23" }).getByRole("button", { name: "Subir" }).click();
    await expect.poll(async () => (await app().stored(page)).service).toBe(JSON.stringify([1, ids[2], ids[1], 2]));
    await page.locator(".service-item", { hasText: "João 3:16–17" }).locator(".hymn-sidebar-item").click();
    await page.locator(".passage-detail").getByRole("button", { name: "Retirar do culto" }).click();
    await expect.poll(() => rows(page)).toEqual([placed[0], "2. Salmos 23 · web · World English Bible", "3. " + placed[3]!.slice(3)]);
  });

  it("reads an order stored before passages as it was, and a file of hymns alone is still version 1", async () => {
    const page = await app().open({ initScript: installFakeHost + installFakeBibles([testBible()]), stored: { service: "[3,2]" } });
    await sectionButton(page, "Culto").click();
    await expect.poll(() => rows(page)).toEqual([`1. ${shippedHymn(3).title}`, `2. ${shippedHymn(2).title}`]);
    expect(await page.locator(".service-bar span").textContent()).toBe("2 hinos");
    expect((await saved(page, "/home/ana/hinos.culto")).version).toBe(1);
  });
});
