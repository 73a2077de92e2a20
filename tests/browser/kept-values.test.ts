import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { useApp } from "./browser";

const rowNumbers = (page: Page) => page.locator(".hymn-sidebar-item > span").allTextContents();
const row = (page: Page, number: string) =>
  page.locator(".hymn-sidebar-item").filter({ has: page.locator(":scope > span", { hasText: new RegExp(`^${number}$`) }) });
const badge = (page: Page) => page.locator("nav button", { hasText: "Favoritos" }).locator("em").textContent();
const favourite = (page: Page) => page.getByRole("button", { name: "Favourite", exact: true });

/**
 * Records, from before the document's script runs, the key of every write it makes to the store and
 * of every change another window made that it was told of (the `storage` event).
 */
function recordStore(): void {
  const store = { written: [] as string[], told: [] as (string | null)[] };
  (window as unknown as { store: typeof store }).store = store;
  // eslint-disable-next-line @typescript-eslint/unbound-method -- called below with the storage as `this`
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (this: Storage, key: string, value: string) {
    store.written.push(key);
    setItem.call(this, key, value);
  };
  addEventListener("storage", (event) => store.told.push(event.key));
}
type Recorded = { written: string[]; told: (string | null)[] };
const recorded = (page: Page) => page.evaluate(() => (window as unknown as { store: Recorded }).store);

describe("two windows of one store", () => {
  const app = useApp();

  it("show each other's changes and apply their own to what the other changed, then fall quiet", async () => {
    const a = await app().open({ initScript: recordStore });
    const b = await a.context().newPage();
    await b.addInitScript(recordStore);
    await b.goto(a.url());
    await expect.poll(() => badge(b)).toBe("2");

    // The measured loss: A unmarks hymn 1, then B, which loaded [1,4], marks hymn 2.
    await favourite(a).click();
    await expect.poll(() => badge(b)).toBe("1");
    await row(b, "2").click();
    await favourite(b).click();
    await expect.poll(() => badge(a)).toBe("2");
    expect((await app().stored(a)).favorites).toBe("[4,2]");

    // History from B shows in A's history section; a switch from A shows in B's settings.
    await a.locator("nav button", { hasText: "Histórico" }).click();
    await row(b, "6").click();
    await expect.poll(() => rowNumbers(a)).toEqual(["1", "2", "3", "5", "6"]);
    await a.locator(".aside-bottom button").click();
    await a.getByRole("switch", { name: "Pesquisar por referência" }).click();
    await b.locator(".aside-bottom button").click();
    await expect.poll(() => b.getByRole("switch", { name: "Pesquisar por referência" }).getAttribute("aria-checked")).toBe("false");

    // A value another program left unreadable is repaired by neither window in turn: nothing echoes.
    const before = [(await recorded(a)).written.length, (await recorded(b)).written.length];
    await a.evaluate(() => localStorage.setItem("favorites", "1,4"));
    await expect.poll(() => badge(b)).toBe("2");
    // A window is told of another's writes in the order they were made, and answers each in the
    // task that tells it. So once B has been told of a probe A wrote after the outside change, and
    // A of one B wrote after that, any echo either could make has been made.
    await a.evaluate(() => localStorage.setItem("probe", "a"));
    await expect.poll(async () => (await recorded(b)).told.at(-1)).toBe("probe");
    await b.evaluate(() => localStorage.setItem("probe", "b"));
    await expect.poll(async () => (await recorded(a)).told.at(-1)).toBe("probe");
    const after = [(await recorded(a)).written.slice(before[0]), (await recorded(b)).written.slice(before[1])];
    expect(after, "writes after the outside change").toEqual([["favorites", "probe"], ["probe"]]);
    expect((await app().stored(b)).favorites).toBe("1,4");
  });
});

describe("a store that keeps nothing", () => {
  const app = useApp();
  const notice = (page: Page) => page.getByRole("status");

  it.each<[string, () => void]>([
    [
      "the host found the data folder unwritable",
      () => {
        (globalThis as unknown as { orvanelStoreUnwritable: boolean }).orvanelStoreUnwritable = true;
      },
    ],
    [
      "every write throws",
      () => {
        Storage.prototype.setItem = () => {
          throw new DOMException("full", "QuotaExceededError");
        };
      },
    ],
  ])("says so once, when %s, beside the present button; the window keeps working", async (_name, initScript) => {
    const page = await app().open({ initScript });
    await expect.poll(() => notice(page).textContent()).toBe("As alterações não serão guardadas.");
    const [lyrics, shown, present] = await Promise.all(
      [".hymn-detail-lyrics", ".store-notice", "button.present"].map((s) => page.locator(s).boundingBox()),
    );
    expect(shown!.y, "below the lyrics").toBeGreaterThanOrEqual(lyrics!.y + lyrics!.height);
    expect(shown!.x + shown!.width, "left of the present button").toBeLessThan(present!.x);

    await favourite(page).click();
    await expect.poll(() => badge(page)).toBe("1");
    await page.getByRole("button", { name: "Dismiss", exact: true }).click();
    await expect.poll(() => notice(page).count()).toBe(0);
    await favourite(page).click();
    await row(page, "3").click();
    await expect.poll(() => badge(page)).toBe("2");
    expect(await notice(page).count(), "shown once per run").toBe(0);
  });

  it("shows no notice while the store keeps what it is given", async () => {
    const page = await app().open();
    await favourite(page).click();
    await expect.poll(() => badge(page)).toBe("1");
    expect(await page.locator(".store-notice").count()).toBe(0);
  });
});
