/**
 * "Meus hinos" and the hymn editor as a WebDriver test uses them: real clicks and keys on the
 * window's controls, found by their labels, and what the section and the reading view show, read
 * in one round trip.
 */
import { By, Key, type WebDriver } from "selenium-webdriver";
import { waitFor } from "../window/support/wait";
import { press } from "./library-page";

/** One row of the list as a user reads it. */
export interface ListedRow {
  chip: string;
  title: string;
  /** The mark under the title: a copy's file name and date, a history tag; "" when none. */
  mark: string;
  selected: boolean;
}

/** What the window shows of the own hymns. */
export interface OwnView {
  section: string | null;
  /** The count badge of "Meus hinos", if shown. */
  badge: string | null;
  rows: ListedRow[];
  /** The reading view's heading and its lines, verse after verse. */
  title: string | null;
  lines: string[];
  /** The reading view's own-hymn buttons ("Manter esta", "Editar", "Apagar"). */
  actions: string[];
  /** The titles under "Apagados". */
  trash: string[];
  /** The files named under the unreadable-files notice. */
  unreadable: string[];
  editing: boolean;
}

function readOwnView(): OwnView {
  const text = (element: Element | null | undefined) => element?.textContent?.trim() ?? "";
  const mine = [...document.querySelectorAll("aside.nav-sidebar nav button")].find((b) => b.textContent?.includes("Meus hinos"));
  return {
    section: document.querySelector("aside.nav-sidebar .active")?.textContent?.trim() ?? null,
    badge: mine?.querySelector("em")?.textContent ?? null,
    rows: [...document.querySelectorAll("aside.hymn-sidebar button.hymn-sidebar-item")].map((row) => ({
      chip: text(row.querySelector(":scope > span")),
      title: text(row.querySelector("b")),
      mark: text(row.querySelector(".hymn-history-time")),
      selected: row.classList.contains("selected"),
    })),
    title: document.querySelector("article.hymn-detail h1")?.textContent?.trim() ?? null,
    lines: [...document.querySelectorAll("article.hymn-detail .hymn-detail-lyrics p")].map((p) => text(p)),
    actions: [...document.querySelectorAll("article.hymn-detail button.detail-own")].map((b) => text(b)),
    trash: [...document.querySelectorAll(".own-trash-item b")].map((b) => text(b)),
    unreadable: [...document.querySelectorAll(".own-unreadable small")].map((s) => text(s)),
    editing: document.querySelector(".editor-footer") !== null,
  };
}

export async function ownView(driver: WebDriver): Promise<OwnView> {
  return driver.executeScript<OwnView>(readOwnView);
}

/** Waits until the window shows what `ready` accepts; on timeout says what it showed last. */
export async function waitForOwnView(driver: WebDriver, what: string, ready: (view: OwnView) => boolean, timeoutMs = 30_000): Promise<OwnView> {
  let last: OwnView | undefined;
  return waitFor(what, async () => {
    last = await ownView(driver);
    return ready(last) ? last : undefined;
  }, { timeoutMs, intervalMs: 100, lastSeen: () => JSON.stringify(last) });
}

/** Presses a section's button in the sidebar and waits until it is the active one. */
export async function openSection(driver: WebDriver, name: string): Promise<void> {
  await press(driver, "aside.nav-sidebar nav button", name);
  await waitForOwnView(driver, `the section ${name}`, (view) => view.section?.startsWith(name) === true);
}

/** Presses the listed row of `title` whose mark contains `mark`, and waits until it is read. */
export async function openRow(driver: WebDriver, title: string, mark = ""): Promise<void> {
  const index = await driver.executeScript<number>(
    (title: string, mark: string) =>
      [...document.querySelectorAll("aside.hymn-sidebar button.hymn-sidebar-item")].findIndex(
        (row) => row.querySelector("b")?.textContent === title && (row.querySelector(".hymn-history-time")?.textContent ?? "").includes(mark),
      ),
    title,
    mark,
  );
  const row = index >= 0 ? (await driver.findElements(By.css("aside.hymn-sidebar button.hymn-sidebar-item")))[index] : undefined;
  if (!row) throw new Error(`no row "${title}" marked "${mark}": ${JSON.stringify((await ownView(driver)).rows)}`);
  await row.click();
  await waitForOwnView(driver, `"${title}" read`, (view) => view.title === title && view.rows[index]?.selected === true);
}

/** Replaces what the editor's field labelled `label` holds with `text`, key by key, as typed. */
export async function typeInto(driver: WebDriver, label: string, text: string): Promise<void> {
  const field = await driver.findElement(By.css(`.editor-field input[aria-label="${label}"], textarea[aria-label="${label}"]`));
  await field.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
  // A line break goes as the Enter key: WebKitWebDriver drops a typed "\n".
  const keys = text.split("\n").flatMap((line, index) => (index === 0 ? [line] : [Key.ENTER, line])).filter((key) => key !== "");
  if (keys.length > 0) await field.sendKeys(...keys);
}

/** Presses "Guardar" and waits until the editor is gone and the hymn is read. */
export async function saveInEditor(driver: WebDriver, title: string): Promise<OwnView> {
  await press(driver, ".editor-footer button", "Guardar");
  return waitForOwnView(driver, `"${title}" saved and read`, (view) => !view.editing && view.title === title);
}

/** Writes a new hymn through "Meus hinos" → "Novo hino" and saves it. */
export async function writeHymn(driver: WebDriver, { title, code, words }: { title: string; code: string; words: string }): Promise<OwnView> {
  await openSection(driver, "Meus hinos");
  await press(driver, "button.own-new");
  await waitForOwnView(driver, "the editor", (view) => view.editing);
  await typeInto(driver, "Título", title);
  await typeInto(driver, "Número ou código", code);
  await typeInto(driver, "Parte 1", words);
  return saveInEditor(driver, title);
}

/** Opens the editor on the hymn read now, gives its first part `words`, and saves it. */
export async function editFirstPart(driver: WebDriver, title: string, words: string): Promise<OwnView> {
  await press(driver, "article.hymn-detail button.detail-own", "Editar");
  await waitForOwnView(driver, "the editor", (view) => view.editing);
  await typeInto(driver, "Parte 1", words);
  return saveInEditor(driver, title);
}
