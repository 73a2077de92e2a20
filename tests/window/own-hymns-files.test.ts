// Files in the hymns' folder that other programs put there as no editor of ours would: a name that
// is no UTF-8 (a Latin-1 ZIP or USB copy), and hymns past the limits the editor and an import keep
// to. Through the real window, with the files checked byte for byte as another program sees them.
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { type DrivenApp, startWebDriver } from "../webdriver/driver";
import { press } from "../webdriver/library-page";
import { editFirstPart, openRow, openSection, waitForOwnView } from "../webdriver/own-hymns-page";
import { APP_ID } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";

/** A song another program wrote: OpenLyrics without our identity. */
const foreignSong = (title: string, line = "Primeira linha") => `<?xml version="1.0" encoding="UTF-8"?>
<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9" createdIn="OutroPrograma 2.0" modifiedIn="OutroPrograma 2.0">
  <properties><titles><title>${title}</title></titles></properties>
  <lyrics><verse name="v1"><lines>${line}<br/>Segunda linha</lines></verse></lyrics>
</song>
`;

/** "Coração.xml" as ISO-8859-1 writes it: ç and ã one byte each, which UTF-8 cannot read. */
const LATIN1_NAME = Buffer.from([0x43, 0x6f, 0x72, 0x61, 0xe7, 0xe3, 0x6f, 0x2e, 0x78, 0x6d, 0x6c]);
/** The same name as the window shows it: each byte that is no UTF-8 replaced by U+FFFD. */
const SHOWN_NAME = "Cora\u{fffd}\u{fffd}o.xml";
const TOO_LONG_TEXT = "o hino é grande demais: no máximo 200 caracteres num campo, 500 numa linha, 200 linhas numa parte e 100 partes";

/** The names of a folder's files, as bytes in hexadecimal (Latin-1 names kept as they are). */
const namesIn = (folder: string) => readdirSync(folder, { encoding: "buffer" }).map((name) => name.toString("hex")).sort();
const hex = (...parts: (Buffer | string)[]) => Buffer.concat(parts.map((part) => (typeof part === "string" ? Buffer.from(part) : part))).toString("hex");

describe("files other programs put in the hymns' folder", () => {
  const desktop = useDesktopSession();
  let app: DrivenApp | undefined;

  afterEach(async () => {
    await app?.dispose();
    app = undefined;
  });

  it("lists, edits, deletes and restores a hymn whose file name is Latin-1, without a byte of the name changed, beside the others", async () => {
    const session = await desktop();
    const hymns = join(session.dataHome, APP_ID, "hymns");
    const trash = join(session.dataHome, APP_ID, "trash");
    // In the folder before the start, so that it is in the whole list the page first gets; the
    // other comes while the window is open, through the host's news.
    mkdirSync(hymns, { recursive: true, mode: 0o700 });
    const latin1 = Buffer.concat([Buffer.from(`${hymns}/`), LATIN1_NAME]);
    writeFileSync(latin1, foreignSong("Coração"));
    app = await startWebDriver({ session });
    const { driver } = app;
    await waitForOwnView(driver, "the library", (v) => v.section !== null);
    await openSection(driver, "Meus hinos");
    await waitForOwnView(driver, "the hymn of the Latin-1 name listed", (v) => v.badge === "1" && v.rows.length === 1);
    writeFileSync(join(hymns, "Outro.xml"), foreignSong("Outro hino"));

    const view = await waitForOwnView(driver, "both hymns listed and counted", (v) => v.badge === "2" && v.rows.length === 2);
    expect(view.rows.map((row) => row.title).sort()).toEqual(["Coração", "Outro hino"]);

    await openRow(driver, "Coração");
    const edited = await editFirstPart(driver, "Coração", "Linha nova");
    expect(edited.lines).toEqual(["Linha nova"]);
    expect(namesIn(hymns)).toEqual([hex(LATIN1_NAME), hex("Outro.xml")].sort());
    expect(readFileSync(latin1, "utf8")).toContain("Linha nova");
    // Another program's file: its original kept in the trash first, under the same bytes.
    expect(namesIn(trash)).toEqual([hex(LATIN1_NAME)]);
    expect(readFileSync(Buffer.concat([Buffer.from(`${trash}/`), LATIN1_NAME]), "utf8")).toContain("Primeira linha");

    await press(driver, "article.hymn-detail button.detail-own", "Apagar");
    const deleted = await waitForOwnView(driver, "the hymn in the trash", (v) => v.rows.length === 1 && v.trash.length === 2);
    expect(deleted.badge).toBe("1");
    expect(namesIn(hymns)).toEqual([hex("Outro.xml")]);
    expect(namesIn(trash)).toEqual([hex(LATIN1_NAME), hex(LATIN1_NAME.subarray(0, 7), " (2).xml")].sort());
    const shown = await driver.executeScript<string[]>(() => [...document.querySelectorAll(".own-trash-item small")].map((s) => s.textContent ?? ""));
    expect(shown.every((text) => text.startsWith(SHOWN_NAME.slice(0, 6)))).toBe(true);

    await press(driver, ".own-undo-action", "Desfazer");
    await waitForOwnView(driver, "the hymn back", (v) => v.rows.length === 2 && v.badge === "2");
    expect(namesIn(hymns)).toEqual([hex(LATIN1_NAME.subarray(0, 7), " (2).xml"), hex("Outro.xml")].sort());
  });

  it("names a hymn past the editor's limits at the foot of Meus hinos with its reason, and leaves its file as it is", async () => {
    const session = await desktop();
    const hymns = join(session.dataHome, APP_ID, "hymns");
    mkdirSync(hymns, { recursive: true, mode: 0o700 });
    // A title of 500,000 characters and a line of 900,000: both files are under the 1 MiB a file may be.
    const longTitle = foreignSong("T".repeat(500_000));
    const longLine = foreignSong("Linha longa", "l".repeat(900_000));
    writeFileSync(join(hymns, "Título longo.xml"), longTitle);
    writeFileSync(join(hymns, "Linha longa.xml"), longLine);
    writeFileSync(join(hymns, "Bom.xml"), foreignSong("Bom"));
    app = await startWebDriver({ session });
    const { driver } = app;
    await waitForOwnView(driver, "the library", (v) => v.section !== null);
    await openSection(driver, "Meus hinos");
    const view = await waitForOwnView(driver, "the two named as unreadable", (v) => v.unreadable.length === 2 && v.rows.length === 1);
    expect(view.badge).toBe("1");
    expect(view.rows.map((row) => row.title)).toEqual(["Bom"]);
    expect(view.unreadable.sort()).toEqual([`Linha longa.xml: ${TOO_LONG_TEXT}`, `Título longo.xml: ${TOO_LONG_TEXT}`]);
    expect(readFileSync(join(hymns, "Título longo.xml"), "utf8")).toBe(longTitle);
    expect(readFileSync(join(hymns, "Linha longa.xml"), "utf8")).toBe(longLine);
  });
});
