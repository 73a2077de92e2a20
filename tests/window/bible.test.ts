/**
 * The Bible in the real windows, on a laptop panel and a projector of Xorg's dummy driver: the
 * World English Bible exported at the tests' set-up (tests/host/bible_exports.sh, by ctest's
 * fixture) and a small Bible of our own with a verse far too long for one slide are imported
 * together through the file chooser (ORVANEL_TEST_CHOOSER); nothing under bibles/ is open in the
 * host before the section is first shown, and the window answers while the import runs. "Jo
 * 3:16-18" typed key by key shows the passage; "Projectar" puts it on the projector, → steps it and
 * Escape ends it with the idle screen. The long verse, at a larger minimum size chosen in Settings,
 * is split between slides on the projector. The pictures (the section, the operator view, the
 * projector) are kept in ORVANEL_SHOTS for a person to look at.
 */
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { WebDriver } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { press } from "../webdriver/library-page";
import { differingPixels, settledPicture } from "./library-screen";
import { repoRoot, APP_ID } from "./support/app";
import type { DesktopSession } from "./support/desktop-session";
import { processTable } from "./support/proc";
import { waitFor } from "./support/wait";
import { DummyMonitors, PROJECTOR, startDummyXorg } from "./support/xorg";

const SHOTS = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";
/** The World English Bible as the ctest fixture exports it (never committed). */
const WEB_EXPORT = resolve(repoRoot, "build/bible-exports/engWEB2015eb.xml");
const missing = existsSync(WEB_EXPORT) ? undefined : `${WEB_EXPORT} is not there: \`ctest --test-dir build -R bible_exports\` makes it (mod2osis, from Debian's sword-text-web)`;

/** A Bible of one verse of 320 words: at 48 px it takes more than a projector's slide. */
function longVerseBible(): string {
  const sentence = "E os escrivães do rei escreveram conforme tudo quanto Mardoqueu ordenou aos judeus, aos governadores e aos príncipes das províncias, desde a Índia até à Etiópia;";
  const verse = Array.from({ length: 12 }, () => sentence).join(" ");
  return `<?xml version="1.0" encoding="UTF-8"?>
<osis xmlns="http://www.bibletechnologies.net/2003/OSIS/namespace">
<osisText osisIDWork="Longa" xml:lang="pt">
<header><work osisWork="Longa"><title>Bíblia de um versículo longo</title></work></header>
<div type="book" osisID="Esth"><chapter osisID="Esth.8"><verse osisID="Esth.8.9">${verse}</verse></chapter></div>
</osisText>
</osis>
`;
}

/** The host's process in `session`: the test host, whose data folder is the session's. */
function hostPid(session: DesktopSession): number {
  const host = processTable().find((entry) => {
    if (!entry.name.startsWith("orvanel-test")) return false;
    try {
      return readFileSync(`/proc/${entry.pid}/environ`, "utf8").split("\0").includes(`XDG_DATA_HOME=${session.dataHome}`);
    } catch {
      return false;
    }
  });
  if (!host) throw new Error("no test host runs in the session");
  return host.pid;
}

/** The files under `folder` the process holds open now. */
function openUnder(pid: number, folder: string): string[] {
  return readdirSync(`/proc/${pid}/fd`).flatMap((fd) => {
    try {
      const target = readlinkSync(`/proc/${pid}/fd/${fd}`);
      return target.startsWith(`${folder}/`) ? [target] : [];
    } catch {
      return []; // Closed while we looked.
    }
  });
}

/** What the Bible section shows, in one round trip. */
interface BibleView {
  title: string | null;
  summary: string | null;
  importing: boolean;
  enabled: boolean;
  operator: { index: number; cards: number; size: string | null } | null;
}

function readBible(): BibleView {
  const cards = [...document.querySelectorAll(".operator .operator-card")];
  return {
    title: document.querySelector(".passage-detail h1")?.textContent ?? null,
    summary: document.querySelector(".bible-import b")?.textContent ?? null,
    importing: document.querySelector(".bible-import progress") !== null,
    enabled: document.querySelector<HTMLInputElement>(".bible-pane input")?.disabled === false,
    operator:
      cards.length > 0
        ? {
            index: cards.findIndex((card) => card.classList.contains("live")),
            cards: cards.length,
            size: document.querySelector(".operator-size span")?.textContent ?? null,
          }
        : null,
  };
}

async function waitForBible(driver: WebDriver, what: string, ready: (view: BibleView) => boolean, timeoutMs = 30_000): Promise<BibleView> {
  let last: BibleView | undefined;
  return waitFor(what, async () => {
    last = await driver.executeScript<BibleView>(readBible);
    return ready(last) ? last : undefined;
  }, { timeoutMs, lastSeen: () => JSON.stringify(last) });
}

/** Chooses the installed Bible whose name holds `name` in "Versão", once the section lists it. */
async function chooseVersion(driver: WebDriver, name: string): Promise<void> {
  await waitFor(`"${name}" to choose in Versão`, () =>
    driver.executeScript<boolean>((name: string) => {
      const select = document.querySelector<HTMLSelectElement>(".bible-pane select");
      const option = select && [...select.options].find((each) => each.textContent?.includes(name));
      if (!select || !option) return false;
      select.value = option.value;
      select.dispatchEvent(new Event("change", { bubbles: true }));
      return true;
    }, name).then((chosen) => chosen || undefined),
  );
}

async function waitForAudience(session: DesktopSession): Promise<string> {
  return waitFor("the audience window over the projector", async () => {
    const [window] = await session.x11.windowsWithRole("audience");
    if (!window) return undefined;
    const at = await session.x11.geometry(window);
    return at.x === PROJECTOR.x && at.width === PROJECTOR.width && at.height === PROJECTOR.height ? window : undefined;
  }, { timeoutMs: 30_000 });
}

describe.skipIf(missing !== undefined)("the Bible on a laptop with a projector", () => {
  let monitors: DummyMonitors | undefined;
  const driven = useDrivenLibrary({
    session: { displayServer: startDummyXorg, windowManager: "openbox" },
    prepare: async (session) => {
      monitors = await DummyMonitors.setUp(session.x11);
    },
  });

  it("imports the WEB, finds Jo 3:16-18 as typed, projects it, steps and ends; splits a long verse on the projector", async () => {
    mkdirSync(SHOTS, { recursive: true });
    // The chooser's answer: both files, chosen at once.
    const files = mkdtempSync(join(tmpdir(), "orvanel-bibles-"));
    const long = join(files, "longa.xml");
    writeFileSync(long, longVerseBible());
    const chooser = join(files, "chooser.txt");
    writeFileSync(chooser, `${WEB_EXPORT}\n${long}\n`);
    const { driver, session, window } = await driven({ env: { ORVANEL_TEST_CHOOSER: chooser } });
    if (!monitors) throw new Error("the monitors were not set up");

    const bibles = join(session.dataHome, APP_ID, "bibles");
    const pid = hostPid(session);
    expect(openUnder(pid, bibles), "open under bibles/ before the section is shown").toEqual([]);

    await press(driver, "aside.nav-sidebar nav button", "Bíblia");
    await waitFor("the help for a church without a Bible", () => driver.executeScript<boolean>(() => document.querySelector(".bible-help") !== null).then((shown) => shown || undefined));
    await press(driver, ".bible-pane .own-new", "Importar Bíblia…");
    // The window answers while the import runs: a script's round trip while its bar is up.
    const during = await waitForBible(driver, "the import's bar", (view) => view.importing || view.summary !== null);
    if (during.importing) {
      const started = Date.now();
      await driver.executeScript(() => document.title);
      expect(Date.now() - started, "a round trip through the page while importing, ms").toBeLessThan(5_000);
    }
    await waitForBible(driver, "both Bibles imported", (view) => view.summary === "2 importadas" && view.enabled, 60_000);
    expect(readdirSync(bibles).filter((name) => name.endsWith(".sqlite")).sort()).toHaveLength(2);

    // The versions by name: the long verse's Bible first, then the World English Bible.
    await chooseVersion(driver, "World English");
    await session.x11.focus(window);
    await driver.executeScript(() => document.querySelector<HTMLElement>(".bible-pane input")?.focus());
    for (const key of ["J", "o", "space", "3", "colon", "1", "6", "minus", "1", "8"]) await session.x11.keys(key);
    await waitForBible(driver, "João 3:16–18 in the reading view", (view) => view.title === "João 3:16–18");
    expect(openUnder(pid, bibles).length, "the Bible read is open").toBeGreaterThan(0);
    await settledPicture(session, window, join(SHOTS, "bible-section.png"));

    await press(driver, "button.present");
    const audience = await waitForAudience(session);
    await waitForBible(driver, "the operator view at the first slide", (view) => view.operator?.index === 0);
    const slide1 = await settledPicture(session, audience, join(SHOTS, "bible-audience-first.png"));
    await settledPicture(session, window, join(SHOTS, "bible-operator.png"));
    await session.x11.focus(window);
    await session.x11.keys("Right");
    const stepped = await waitForBible(driver, "the second slide live", (view) => view.operator?.index === 1);
    expect(stepped.operator!.cards).toBeGreaterThan(1);
    const slide2 = await settledPicture(session, audience, join(SHOTS, "bible-audience-second.png"));
    expect(await differingPixels(slide1, slide2)).toBeGreaterThan(1000);
    await session.x11.keys("Escape");
    await waitForBible(driver, "the section again", (view) => view.operator === null && view.title === "João 3:16–18");
    await session.screen.waitForPixel(PROJECTOR.x + 4, PROJECTOR.y + 4, "#064d59", "the idle screen after Escape");

    // A larger smallest size, chosen in Settings, leaves the long verse too long for one slide.
    await press(driver, "aside.nav-sidebar .aside-bottom button", "Settings");
    await driver.executeScript(() => {
      const select = document.querySelector<HTMLSelectElement>('select[aria-label="Letra mínima das passagens"]')!;
      select.value = "48";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await press(driver, "aside.nav-sidebar nav button", "Bíblia");
    await chooseVersion(driver, "versículo longo");
    await driver.executeScript(() => document.querySelector<HTMLElement>(".bible-pane input")?.focus());
    for (const key of ["BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"]) await session.x11.keys(key);
    for (const key of ["E", "t", "space", "8", "colon", "9"]) await session.x11.keys(key);
    await waitForBible(driver, "Ester 8:9", (view) => view.title === "Ester 8:9");
    await press(driver, "button.present");
    const split = await waitForBible(driver, "the long verse split between slides", (view) => (view.operator?.cards ?? 0) > 1);
    // 48 px at a 1080-px projector, the one size of its every slide.
    expect(split.operator!.size).toBe("48");
    const cut = await driver.executeScript<string[]>(() => [...document.querySelectorAll(".operator-preview .verse-cut")].map((mark) => mark.textContent ?? ""));
    expect(cut).toEqual([" …"]);
    await settledPicture(session, audience, join(SHOTS, "bible-long-verse-first.png"));
    await session.x11.focus(window);
    await session.x11.keys("Right");
    await waitForBible(driver, "the rest of the verse live", (view) => view.operator?.index === 1);
    await settledPicture(session, audience, join(SHOTS, "bible-long-verse-second.png"));
    await session.x11.keys("Escape");
    await waitForBible(driver, "the section again", (view) => view.operator === null);
  });
});
