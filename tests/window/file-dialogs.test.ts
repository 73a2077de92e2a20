// The desktop's own file dialogs in the real window, answered from the keyboard as a user would.
// The test's session runs no portal, so the host's native file chooser is GTK's own dialog, a
// window of its own on the display; nothing in the test host answers in its place. Pictures of
// the dialogs and of the import's summary are kept in ORVANEL_SHOTS (by default
// /tmp/orvanel-shots) for a person to look at.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { openHymn, press, waitForView } from "../webdriver/library-page";
import { openRow, openSection, waitForOwnView } from "../webdriver/own-hymns-page";
import { APP_ID, repoRoot } from "./support/app";
import type { DesktopSession } from "./support/desktop-session";
import { waitFor } from "./support/wait";

const SHOTS = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";

/** The visible windows whose title matches `pattern`, a regular expression as xdotool reads it. */
async function visibleTitled(session: DesktopSession, pattern: string): Promise<string[]> {
  // xdotool exits 1 when nothing matches.
  const found = await session.x11.run("xdotool", ["search", "--onlyvisible", "--name", pattern]).catch(() => "");
  return found.split("\n").filter(Boolean);
}

/** Waits until the file dialog titled `title` is on the screen and has the keyboard. */
async function dialogOpen(session: DesktopSession, title: string): Promise<string> {
  const dialog = await waitFor(`the dialog "${title}" on the screen`, async () => (await visibleTitled(session, `^${title}$`))[0], {
    timeoutMs: 15_000,
    lastSeen: async () => `screenshot kept at ${await session.screen.keepScreenshot()}`,
  });
  // No window manager gives a new window the focus here; a desktop's would.
  await session.x11.focus(dialog);
  return dialog;
}

/** Waits until the dialog titled `title` has closed; on timeout keeps a picture of what it shows. */
async function dialogGone(session: DesktopSession, title: string): Promise<void> {
  await waitFor(`the dialog "${title}" to close`, async () => ((await visibleTitled(session, `^${title}$`)).length === 0 ? true : undefined), {
    timeoutMs: 15_000,
    lastSeen: async () => `still open; screenshot kept at ${await session.screen.keepScreenshot()}`,
  });
}

/**
 * The visible dialogs of the app raised over `parent`. GTK's confirmation before a file is
 * replaced has no title: it is known as a dialog transient for the file dialog. (The name
 * field's completion list is transient for it too, but is no dialog.)
 */
async function dialogsOver(session: DesktopSession, parent: string): Promise<string[]> {
  const found = await session.x11.run("xdotool", ["search", "--onlyvisible", "--classname", "^orvanel$"]).catch(() => "");
  const over: string[] = [];
  for (const window of found.split("\n").filter(Boolean)) {
    const properties = await session.x11.run("xprop", ["-id", window, "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE"]).catch(() => "");
    const transient = /WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+)/.exec(properties);
    if (transient && Number(transient[1]) === Number(parent) && properties.includes("_NET_WM_WINDOW_TYPE_DIALOG")) over.push(window);
  }
  return over;
}

/** Waits until a dialog is raised over `parent`, and gives it the keyboard. */
async function dialogOver(session: DesktopSession, parent: string): Promise<string> {
  const dialog = await waitFor("a dialog over the file dialog", async () => (await dialogsOver(session, parent))[0], {
    timeoutMs: 15_000,
    lastSeen: async () => `screenshot kept at ${await session.screen.keepScreenshot()}`,
  });
  await session.x11.focus(dialog);
  return dialog;
}

/**
 * Presses Return in `dialog` until it answers: it closes, or raises a dialog over itself. A
 * Return can come while the chooser still checks the typed name in the background (its default
 * button is insensitive until then), or be taken by the name field's completion list; either
 * way it does nothing, and a user presses it again.
 */
async function pressReturn(session: DesktopSession, dialog: string, title: string): Promise<void> {
  const again = 2_000;
  let presses = 0;
  let pressedAt = 0;
  await waitFor(`the dialog "${title}" to answer Return`, async () => {
    if (!(await visibleTitled(session, `^${title}$`)).includes(dialog)) return true;
    if ((await dialogsOver(session, dialog)).length > 0) return true;
    if (Date.now() - pressedAt >= again) {
      presses += 1;
      pressedAt = Date.now();
      await session.x11.keys("Return");
    }
    return undefined;
  }, { timeoutMs: 15_000, lastSeen: async () => `${presses} presses; screenshot kept at ${await session.screen.keepScreenshot()}` });
}

/** Types `text` as keys, into whatever has the keyboard. */
const type = (session: DesktopSession, text: string) => session.x11.run("xdotool", ["type", "--delay", "20", text]);

/** A picture of the whole screen, kept under `name` in SHOTS. */
async function keepShot(session: DesktopSession, name: string): Promise<string> {
  mkdirSync(SHOTS, { recursive: true });
  const kept = join(SHOTS, name);
  copyFileSync(await session.screen.screenshot(), kept);
  return kept;
}

describe("the desktop's file dialogs in the real window", () => {
  const driven = useDrivenLibrary();

  it("imports a song file named in the file chooser", async () => {
    const { driver, session } = await driven();
    const songs = join(session.root, "songs");
    mkdirSync(songs);
    const song = join(songs, "luz.cho");
    writeFileSync(song, "{title: Luz do mundo}\n{c: Coro}\n[G]Brilha, [C]brilha,\nLuz do mundo\n");

    await openSection(driver, "Meus hinos");
    await press(driver, "button", "Importar…");
    await press(driver, "button", "Ficheiros…");
    const chooser = await dialogOpen(session, "Importar cânticos");
    // Ctrl+L opens the chooser's location field, where a path is typed as it is.
    await session.x11.keys("ctrl+l");
    await type(session, song);
    await keepShot(session, "file-chooser-import.png");
    await pressReturn(session, chooser, "Importar cânticos");
    await dialogGone(session, "Importar cânticos");

    const summary = await waitFor("the import's summary", async () =>
      (await driver.executeScript<string | null>("return document.querySelector('.import-summary b')?.textContent ?? null")) ?? undefined);
    expect(summary).toBe("1 importado, 0 recusados");
    await waitForOwnView(driver, "the song in Meus hinos", (view) => view.rows.some((row) => row.title === "Luz do mundo"));
    await keepShot(session, "file-chooser-import-summary.png");
    const kept = readFileSync(join(session.dataHome, APP_ID, "hymns", "Luz do mundo.xml"), "utf8");
    expect(kept).toContain("Brilha, brilha,");
    expect(kept).not.toContain("[G]");
  });

  it("saves the order where the save dialog says, replaces the file only once confirmed, and opens it back", async () => {
    const { driver, session } = await driven();
    const folder = join(session.root, "cultos");
    mkdirSync(folder);
    const file = join(folder, "domingo.culto");
    const saved = () => (JSON.parse(readFileSync(file, "utf8")) as { hymns: { identity: string }[] }).hymns.map((hymn) => hymn.identity);

    const addToOrder = async (number: string, count: number) => {
      await openSection(driver, "Hinos");
      await openHymn(driver, number);
      await press(driver, "button.detail-service");
      await openSection(driver, "Culto");
      await waitForView(driver, `${count} hymn(s) in the order`, (view) => view.rowNumbers.length === count);
    };
    /** "Guardar culto…", and the file's full path typed over the suggested name. */
    const saveAs = async (path: string): Promise<string> => {
      await press(driver, "button", "Guardar culto…");
      const dialog = await dialogOpen(session, "Guardar o culto");
      await session.x11.keys("ctrl+a");
      await type(session, path);
      await pressReturn(session, dialog, "Guardar o culto");
      return dialog;
    };

    await addToOrder("3", 1);
    await saveAs(file);
    await dialogGone(session, "Guardar o culto");
    await waitFor("the order's file", () => (existsSync(file) ? true : undefined));
    expect(JSON.parse(readFileSync(file, "utf8"))).toMatchObject({ format: "orvanel-culto", version: 1, hymns: [{ identity: "colecao:3", number: "3" }] });

    // The same name again: the dialog asks before the file is replaced; its default answer replaces.
    await addToOrder("7", 2);
    await dialogOver(session, await saveAs(file));
    expect(saved(), "the file before the confirmation").toEqual(["colecao:3"]);
    await keepShot(session, "file-chooser-replace.png");
    await session.x11.keys("Return");
    await dialogGone(session, "Guardar o culto");
    await waitFor("the file replaced", () => (saved().length === 2 ? true : undefined));
    expect(saved()).toEqual(["colecao:3", "colecao:7"]);
    const replaced = readFileSync(file, "utf8");

    // Declining the replacement returns to the save dialog; cancelling that writes nothing.
    await addToOrder("2", 3);
    const dialog = await saveAs(file);
    await dialogOver(session, dialog);
    await session.x11.keys("Escape");
    await waitFor("the confirmation to close", async () => ((await dialogsOver(session, dialog)).length === 0 ? true : undefined), { timeoutMs: 15_000 });
    expect(await visibleTitled(session, "^Guardar o culto$"), "the save dialog, back").toEqual([dialog]);
    await session.x11.focus(dialog);
    await session.x11.keys("Escape");
    await dialogGone(session, "Guardar o culto");
    // The next dialog opens only once the host has handled the cancelled one.
    await press(driver, "button", "Guardar culto…");
    await dialogOpen(session, "Guardar o culto");
    expect(readFileSync(file, "utf8")).toBe(replaced);
    await session.x11.keys("Escape");
    await dialogGone(session, "Guardar o culto");

    // "Abrir culto…" puts the file's order in place of the one of three.
    await press(driver, "button", "Abrir culto…");
    const opening = await dialogOpen(session, "Abrir um culto");
    await session.x11.keys("ctrl+l");
    await type(session, file);
    await pressReturn(session, opening, "Abrir um culto");
    await dialogGone(session, "Abrir um culto");
    await waitForView(driver, "the order opened from the file", (view) => view.rowNumbers.join() === "3,7");
  });

  it("exports the usage report through the save dialog as CSV that Python's csv module reads back row for row", async () => {
    // An own hymn whose fields need CSV's quoting: commas, quotes, accents.
    const identity = "0b1e9a5c-3f2d-4c8e-9a1b-2c3d4e5f6a7b";
    const { driver, session } = await driven({
      prepare: (session) => {
        const hymns = join(session.dataHome, APP_ID, "hymns");
        mkdirSync(hymns, { recursive: true, mode: 0o700 });
        writeFileSync(
          join(hymns, "Grande.xml"),
          `<?xml version="1.0" encoding="UTF-8"?>
<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9" createdIn="Orvanel 0.1.0" modifiedIn="Orvanel 0.1.0" modifiedDate="2026-12-01T10:00:00Z">
  <properties>
    <titles><title>Grande é o "Senhor", Rei</title></titles>
    <authors><author>Silva, Ana</author><author>João "Jota" Cossa</author></authors>
    <copyright>© 2020 Igreja, Maputo</copyright>
    <ccliNo>1234567</ccliNo>
    <songbooks><songbook name="Meus hinos" entry="S12"/></songbooks>
    <comments><comment>orvanel-id: ${identity}</comment></comments>
  </properties>
  <lyrics><verse name="v1"><lines>Grande é o Senhor</lines></verse></lyrics>
</song>
`,
        );
        return Promise.resolve();
      },
    });
    const present = async () => {
      await press(driver, "button.present");
      await waitFor("the presentation", async () => (await driver.executeScript<boolean>("return document.querySelector('.presentation') !== null")) || undefined);
      await press(driver, 'button[aria-label="Close presentation"]');
    };
    await openSection(driver, "Meus hinos");
    await waitForOwnView(driver, "the own hymn", (view) => view.rows.length === 1);
    await openRow(driver, 'Grande é o "Senhor", Rei');
    await present();
    await openSection(driver, "Hinos");
    await openHymn(driver, "3");
    await present();

    await press(driver, ".aside-bottom button");
    let shown: string[][] = [];
    await waitFor("the report's two hymns", async () => {
      shown = await driver.executeScript<string[][]>(() =>
        [...document.querySelectorAll(".usage-table tr")].map((row) => [...row.children].map((cell) => cell.textContent ?? "")),
      );
      return shown.length === 3 || undefined;
    }, { lastSeen: () => JSON.stringify(shown) });
    expect(shown.slice(1)).toEqual([
      ["3", "As Estações do Ano", "", "", "", "1"],
      ["S12", 'Grande é o "Senhor", Rei', 'Silva, Ana; João "Jota" Cossa', "© 2020 Igreja, Maputo", "1234567", "1"],
    ]);

    const file = join(session.root, "relatórios", "Utilização 2027.csv");
    mkdirSync(join(session.root, "relatórios"));
    await press(driver, "button.usage-export");
    const dialog = await dialogOpen(session, "Exportar o relatório de utilização");
    await session.x11.keys("ctrl+a");
    await type(session, file);
    await keepShot(session, "file-chooser-usage-report.png");
    await pressReturn(session, dialog, "Exportar o relatório de utilização");
    await dialogGone(session, "Exportar o relatório de utilização");
    const outcome = await waitFor("the export's outcome", async () =>
      (await driver.executeScript<string | null>("return document.querySelector('.usage-outcome')?.textContent ?? null")) ?? undefined);
    expect(outcome).toBe(`Relatório exportado para ${file} (2 hinos).`);

    const bytes = readFileSync(file);
    expect([...bytes.subarray(0, 3)], "a byte-order mark first").toEqual([0xef, 0xbb, 0xbf]);
    const read = JSON.parse(
      execFileSync("/usr/bin/python3", [join(repoRoot, "tests/host/usage_csv_read.py"), file], { encoding: "utf8" }),
    ) as string[][];
    expect(read).toEqual(shown);
  });
});

