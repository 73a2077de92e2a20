// Import, export and import back through the real window: the test host answers the file
// dialogs with the paths a test writes (ORVANEL_TEST_CHOOSER), and a drop comes from another
// program's window by the pointer, as a file manager's would.
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { type DrivenApp, startWebDriver } from "../webdriver/driver";
import { APP_ID } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";
import { dropUri } from "./support/drag";
import { waitFor } from "./support/wait";

describe("import and export in the real window", () => {
  const desktop = useDesktopSession();
  let app: DrivenApp | undefined;

  afterEach(async () => {
    await app?.dispose();
    app = undefined;
  });

  async function start(chooser: string): Promise<DrivenApp> {
    const session = await desktop();
    app = await startWebDriver({ session, env: { ORVANEL_TEST_CHOOSER: chooser } });
    await waitFor("the library", async () =>
      (await app!.driver.executeScript("return !!document.querySelector('nav') && !!window.webkit?.messageHandlers?.orvanel")) ? true : undefined,
    );
    return app;
  }

  /**
   * Presses the button whose text starts with `label`, inside `scope`, once it is there: a section
   * pressed before its part has come (ui/parts.ts) shows its buttons when the part comes.
   */
  const press = (label: string, scope = "body") =>
    waitFor(`a button ${label}`, async () =>
      (await app!.driver.executeScript<boolean>(
        `const button = [...document.querySelectorAll(arguments[1] + " button")].find((b) => b.textContent.trim().startsWith(arguments[0]));
         if (!button) return false;
         button.click();
         return true;`,
        label,
        scope,
      ))
        ? true
        : undefined,
    );
  const textOf = (selector: string) =>
    app!.driver.executeScript<string | null>("return document.querySelector(arguments[0])?.textContent ?? null", selector);
  const waitForText = (what: string, selector: string, expected: (text: string) => boolean) =>
    waitFor(what, async () => {
      const text = await textOf(selector);
      return text !== null && expected(text) ? text : undefined;
    });

  it("imports a folder by the chooser, exports a hymn, and imports it back as the same hymn", async () => {
    const session = await desktop();
    const songs = join(session.root, "songs");
    mkdirSync(join(songs, "Natal"), { recursive: true });
    writeFileSync(join(songs, "Natal", "noite.cho"), "{title: Noite de paz}\n{c: calma}\n[G]Noite de [C]paz\nNoite de amor\n");
    writeFileSync(join(songs, "luz.txt"), "Luz do mundo\n\nTu és a luz\ndo mundo inteiro\n\nCoro:\nBrilha, brilha\n");
    writeFileSync(join(songs, "estragado.xml"), "<song><oops>");
    writeFileSync(join(songs, "notas.md"), "# não é um cântico");
    const chooser = session.writeFile("chooser.txt", `${songs}\n`);
    const { driver } = await start(chooser);

    await press("Meus hinos", "nav");
    await press("Importar…");
    await press("Uma pasta…");
    const heading = await waitForText("the import's summary", ".import-summary b", (text) => text.includes("importad"));
    expect(heading).toBe("2 importados, 1 recusado");
    expect(await textOf(".import-summary")).toContain("songs/estragado.xml: XML mal formado");
    const hymns = join(session.dataHome, APP_ID, "hymns");
    expect(readdirSync(hymns).sort()).toEqual(["Luz do mundo.xml", "Noite de paz.xml"]);

    // Export "Noite de paz" to a file of the user's choosing, then import that file back. The
    // list hears of the new hymns from the folder's watch, which may come a moment after the summary.
    await waitFor("the imported hymn's row", () =>
      driver.executeScript<boolean | undefined>(
        `const row = [...document.querySelectorAll(".hymn-sidebar-item")].find((row) => row.textContent.includes("Noite de paz"));
         row?.click();
         return row ? true : undefined;`,
      ),
    );
    await waitForText("the hymn's page", ".hymn-detail-header h1", (text) => text === "Noite de paz");
    const out = join(session.root, "exportado.xml");
    writeFileSync(chooser, `${out}\n`);
    await press("Exportar…", ".hymn-detail");
    await waitForText("the export's notice", ".file-notice-line", (text) => text.includes("exportado para"));
    const written = readFileSync(out, "utf8");
    const kept = readFileSync(join(hymns, "Noite de paz.xml"), "utf8");
    const identity = /orvanel-id: ([0-9a-f-]{36})/.exec(kept)?.[1];
    expect(identity).toBeDefined();
    expect(written).toContain(`orvanel-id: ${identity}`);
    expect(written.replace(/modifiedDate="[^"]*"/, "")).toBe(kept.replace(/modifiedDate="[^"]*"/, ""));

    writeFileSync(chooser, `${out}\n`);
    await press("Meus hinos", "nav");
    await driver.executeScript(`document.querySelector('[aria-label="Fechar o resumo"]').click();`);
    await press("Importar…");
    await press("Ficheiros…");
    await waitForText("the offer to replace", ".import-summary", (text) => text.includes("Substituir"));
    expect(await textOf(".import-summary b")).toBe("0 importados, 0 recusados");
    await press("Manter os dois", ".import-summary");
    await waitFor("the copy", () => (readdirSync(hymns).length === 3 ? true : undefined));
    const copy = readdirSync(hymns).find((name) => name !== "Luz do mundo.xml" && name !== "Noite de paz.xml")!;
    expect(readFileSync(join(hymns, copy), "utf8")).not.toContain(identity);
    // Nothing was written outside the data folder but the export.
    expect(readdirSync(songs).sort()).toEqual(["Natal", "estragado.xml", "luz.txt", "notas.md"]);
  });

  it("imports a file dropped on the window from another program, saying so while it is over the window", async () => {
    const session = await desktop();
    const song = join(session.root, "Hino trazido.txt");
    writeFileSync(song, "Hino trazido\n\nPrimeira linha\nsegunda linha\n");
    const chooser = session.writeFile("chooser.txt", "");
    const { driver } = await start(chooser);
    const [window = ""] = await session.x11.waitForWindows(1);
    const { x, y } = await session.x11.geometry(window);
    const hint = () => driver.executeScript<string | null>("return document.querySelector('.drop-hint')?.textContent ?? null");
    const shots = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";
    mkdirSync(shots, { recursive: true });

    // Over the window and away again, let go over the other program: the hint while it is over
    // the window (the pointer still), none after, and nothing imported.
    let seen: string | null = null;
    await dropUri(session, `file://${encodeURI(song)}`, x + 700, y + 450, {
      pause: 0.3,
      // Over the source's window, away from where the next drag starts (a move to where the
      // pointer already is never ends).
      to: { x: 1730, y: 890 },
      whilePaused: async () => {
        seen = await waitFor("the hint while the file is over the window", async () => (await hint()) ?? undefined, { timeoutMs: 5_000 });
        await session.x11.run("import", ["-window", "root", "-crop", "1440x900+0+0", "+repage", join(shots, "drop-hint.png")]);
      },
    });
    expect(seen).toBe("Largue para importar");
    await waitFor("the hint gone once the file has left", async () => ((await hint()) === null ? true : undefined), { timeoutMs: 5_000 });
    expect(existsSync(join(session.dataHome, APP_ID, "hymns", "Hino trazido.xml"))).toBe(false);

    await dropUri(session, `file://${encodeURI(song)}`, x + 700, y + 450);
    const heading = await waitForText("the import's summary", ".import-summary b", (text) => text.includes("importad"));
    expect(heading).toBe("1 importado, 0 recusados");
    expect(existsSync(join(session.dataHome, APP_ID, "hymns", "Hino trazido.xml"))).toBe(true);
    expect(await hint()).toBeNull();
  });
});
