/**
 * A reading in the service order, in the real window on a laptop with a projector of Xorg's dummy
 * driver: two small Bibles of our own are imported through the file chooser, "Sl 23:1-3" is read
 * in the first with the second beside it ("Segunda versão", which lacks verse 3) and added to the
 * order between hymns 3 and 2. With the projector unplugged, → from hymn 3's last slide presents
 * the passage over the window and on into hymn 2, and ← comes back into the passage's last slide;
 * with it plugged in, the operator's "A seguir" names the passage, → puts its two-version slide on
 * the projector, and steps on. The pictures (the order with the passage, the two versions on the
 * projector and in the reading view) go to ORVANEL_SHOTS for a person to look at.
 */
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { WebDriver } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { buildSlides } from "../../ui/presentation/slides";
import { shippedHymn } from "../browser/presentation-page";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { openHymn, press } from "../webdriver/library-page";
import { settledPicture } from "./library-screen";
import { waitFor } from "./support/wait";
import { DummyMonitors, startDummyXorg } from "./support/xorg";

const SHOTS = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";

const PSALM_ONE = [
  "O Senhor é o meu pastor; nada me faltará.",
  "Deitar-me faz em verdes pastos, guia-me mansamente a águas tranquilas.",
  "Refrigera a minha alma; guia-me pelas veredas da justiça, por amor do seu nome.",
  "Ainda que eu andasse pelo vale da sombra da morte, não temeria mal algum.",
];
// The second version lacks verse 3.
const PSALM_TWO = ["O Senhor é o meu pastor: nada me há-de faltar.", "Em verdes prados me faz repousar, e me conduz a águas refrescantes.", null, "Mesmo que atravesse vales sombrios, nenhum mal temerei."];

/** An OSIS Bible of Psalm 23's first verses (those `verses` gives) and John 3:16. */
function osis(work: string, title: string, verses: readonly (string | null)[]): string {
  const psalm = verses.map((text, i) => (text === null ? "" : `<verse osisID="Ps.23.${i + 1}">${text}</verse>`)).join("");
  return `<?xml version="1.0" encoding="UTF-8"?>
<osis xmlns="http://www.bibletechnologies.net/2003/OSIS/namespace">
<osisText osisIDWork="${work}" xml:lang="pt">
<header><work osisWork="${work}"><title>${title}</title></work></header>
<div type="book" osisID="Ps"><chapter osisID="Ps.23">${psalm}</chapter></div>
<div type="book" osisID="John"><chapter osisID="John.3"><verse osisID="John.3.16">Porque Deus amou o mundo de tal maneira.</verse></chapter></div>
</osisText>
</osis>
`;
}

/** What the window shows of the presentation and the order, in one round trip. */
interface Shown {
  /** Over the window: the slide's paragraphs, and whether they are a passage's. */
  window: { passage: boolean; lines: string[]; settled: boolean; count: number; current: number } | null;
  /** The operator view: its header, what "A seguir" names, the live preview's paragraphs and their classes, the cards. */
  operator: { title: string; following: string; live: string[]; classes: string[]; cards: number; index: number } | null;
  rows: string[];
}

function readShown(): Shown {
  const stage = document.querySelector(".presentation .lyrics");
  const operator = document.querySelector(".operator");
  const live = [...document.querySelectorAll(".operator-preview .lyrics p")];
  const indicators = [...document.querySelectorAll(".slide-indicators button")];
  const cards = [...document.querySelectorAll(".operator .operator-card")];
  return {
    window: stage
      ? {
          passage: stage.classList.contains("passage"),
          lines: [...stage.querySelectorAll("p")].map((p) => p.textContent ?? ""),
          settled: document.getAnimations().every((animation) => animation.playState === "finished"),
          count: indicators.length,
          current: indicators.findIndex((button) => button.classList.contains("current")),
        }
      : null,
    operator: operator
      ? {
          title: operator.querySelector(".operator-header h1")?.textContent ?? "",
          following: operator.querySelector(".operator-following")?.textContent ?? "",
          live: live.map((p) => p.textContent ?? ""),
          classes: live.map((p) => p.className),
          cards: cards.length,
          index: cards.findIndex((card) => card.classList.contains("live")),
        }
      : null,
    rows: [...document.querySelectorAll(".service-item")].map((row) => row.textContent ?? ""),
  };
}

async function waitForShown(driver: WebDriver, what: string, ready: (shown: Shown) => boolean): Promise<Shown> {
  let last: Shown | undefined;
  return waitFor(what, async () => {
    last = await driver.executeScript<Shown>(readShown);
    return ready(last) ? last : undefined;
  }, { timeoutMs: 30_000, lastSeen: () => JSON.stringify(last) });
}

/** Chooses the option holding `name` in the select `selector`, once it lists it. */
async function choose(driver: WebDriver, selector: string, name: string): Promise<void> {
  await waitFor(`"${name}" to choose in ${selector}`, () =>
    driver.executeScript<boolean>((selector: string, name: string) => {
      const select = document.querySelector<HTMLSelectElement>(selector);
      const option = select && [...select.options].find((each) => each.textContent?.includes(name));
      if (!select || !option) return false;
      select.value = option.value;
      select.dispatchEvent(new Event("change", { bubbles: true }));
      return true;
    }, selector, name).then((chosen) => chosen || undefined),
  );
}

describe("a reading in the service order", () => {
  let monitors: DummyMonitors | undefined;
  const driven = useDrivenLibrary({
    session: { displayServer: startDummyXorg, windowManager: "openbox" },
    prepare: async (session) => {
      monitors = await DummyMonitors.setUp(session.x11);
      await monitors.unplug();
    },
  });

  it("lists a passage in two versions between two hymns and steps across it, in the window and on the projector", async () => {
    mkdirSync(SHOTS, { recursive: true });
    const files = mkdtempSync(join(tmpdir(), "orvanel-bibles-"));
    writeFileSync(join(files, "alt.xml"), osis("ALT", "Almeida de teste", PSALM_ONE));
    writeFileSync(join(files, "vt.xml"), osis("VT", "Versão de teste", PSALM_TWO));
    const chooser = join(files, "chooser.txt");
    writeFileSync(chooser, `${join(files, "alt.xml")}\n${join(files, "vt.xml")}\n`);
    const { driver, session, window } = await driven({ env: { ORVANEL_TEST_CHOOSER: chooser } });
    if (!monitors) throw new Error("the monitors were not set up");

    await openHymn(driver, "3");
    await press(driver, 'button[aria-label="Adicionar ao culto"]');

    await press(driver, "aside.nav-sidebar nav button", "Bíblia");
    await waitFor("the section, loaded", () => driver.executeScript<boolean>(() => document.querySelector(".bible-help") !== null).then((shown) => shown || undefined));
    await press(driver, ".bible-pane .own-new", "Importar Bíblia…");
    await waitFor("both Bibles imported", () =>
      driver.executeScript<boolean>(() => document.querySelector(".bible-import b")?.textContent === "2 importadas").then((done) => done || undefined),
    );
    await choose(driver, ".bible-pane select", "Almeida de teste");
    await choose(driver, 'select[aria-label="Segunda versão"]', "Versão de teste");
    await session.x11.focus(window);
    await driver.executeScript(() => document.querySelector<HTMLElement>(".bible-pane input")?.focus());
    for (const key of ["S", "l", "space", "2", "3", "colon", "1", "minus", "3"]) await session.x11.keys(key);
    // Side by side: each verse of both on a row, the verse the second lacks a dash there.
    const cells = await waitFor("Salmos 23:1–3 in both versions", async () => {
      const seen = await driver.executeScript<string[]>(() => [...document.querySelectorAll(".passage-versions [role=cell]")].map((cell) => cell.textContent ?? ""));
      return seen.length === 6 ? seen : undefined;
    });
    expect(cells.map((cell) => cell.replace(/^\d+\s*/, ""))).toEqual([PSALM_ONE[0], PSALM_TWO[0], PSALM_ONE[1], PSALM_TWO[1], PSALM_ONE[2], "—"]);
    await settledPicture(session, window, join(SHOTS, "bible-two-versions-reading.png"));
    await press(driver, 'button[aria-label="Adicionar ao culto"]');
    await waitFor("the passage in the order", () =>
      driver.executeScript<boolean>(() => document.querySelector('.passage-detail button[aria-label="Retirar do culto"]') !== null).then((done) => done || undefined),
    );

    await press(driver, "aside.nav-sidebar nav button", "Hinos");
    await openHymn(driver, "2");
    await press(driver, 'button[aria-label="Adicionar ao culto"]');
    await press(driver, "aside.nav-sidebar nav button", "Culto");
    const listed = await waitForShown(driver, "the order of three entries", (shown) => shown.rows.length === 3);
    expect(listed.rows[0]).toContain(shippedHymn(3).title);
    expect(listed.rows[1]).toContain("Salmos 23:1–3");
    expect(listed.rows[1]).toContain("ALT · Almeida de teste");
    expect(listed.rows[2]).toContain(shippedHymn(2).title);
    await settledPicture(session, window, join(SHOTS, "service-with-passage.png"));

    // Over the window: hymn 3 to its last slide, → into the passage, → on into hymn 2, ← back.
    const last3 = buildSlides(shippedHymn(3)).length - 1;
    await openHymn(driver, "3");
    await press(driver, "button.present");
    await waitForShown(driver, "hymn 3 over the window", (shown) => shown.window !== null && !shown.window.passage);
    await session.x11.focus(window);
    for (let i = 0; i < last3; i++) await session.x11.keys("Right");
    await waitForShown(driver, "hymn 3's last slide", (shown) => shown.window?.lines.join("\n") === buildSlides(shippedHymn(3))[last3]!.lines.join("\n"));
    await session.x11.keys("Right");
    const passage = await waitForShown(driver, "the passage over the window", (shown) => shown.window?.passage === true && shown.window.settled);
    expect(passage.window!.lines[0]).toContain(PSALM_ONE[0]);
    expect(passage.window!.lines[1]).toContain(PSALM_TWO[0]);
    for (let i = 1; i < passage.window!.count; i++) {
      await session.x11.keys("Right");
      await waitForShown(driver, `the passage's slide ${i}`, (shown) => shown.window?.passage === true && shown.window.current === i);
    }
    await session.x11.keys("Right");
    await waitForShown(driver, "hymn 2's first slide", (shown) => shown.window?.lines.join("\n") === buildSlides(shippedHymn(2))[0]!.lines.join("\n"));
    await session.x11.keys("Left");
    const back = await waitForShown(driver, "the passage's last slide again", (shown) => shown.window?.passage === true && shown.window.current === passage.window!.count - 1);
    // The foot names both versions; the verse the second lacks is a dash there.
    expect(back.window!.lines.at(-1)).toBe("Salmos 23:1–3 · ALT · VT");
    expect(back.window!.lines.some((line) => line.endsWith("—"))).toBe(true);
    await session.x11.keys("Escape");
    await waitForShown(driver, "the library again", (shown) => shown.window === null && shown.operator === null);

    // On the projector: "A seguir" names the passage from hymn 3's last slide, → puts it there.
    await monitors.plug();
    await openHymn(driver, "3");
    await press(driver, "button.present");
    await waitForShown(driver, "the operator view", (shown) => shown.operator !== null);
    await session.x11.focus(window);
    for (let i = 0; i < last3; i++) await session.x11.keys("Right");
    const before = await waitForShown(driver, "hymn 3's last slide live", (shown) => shown.operator?.following.includes("Salmos 23:1–3") === true);
    expect(before.operator!.following).toContain("ALT · VT");
    await session.x11.keys("Right");
    const live = await waitForShown(driver, "the passage live on the projector", (shown) => shown.operator?.title === "Salmos 23:1–3" && shown.operator.live.length > 0);
    expect(live.operator!.classes.slice(0, 2)).toEqual(["", "second"]);
    expect(live.operator!.following).toContain(shippedHymn(2).title);
    const [audience] = await session.x11.windowsWithRole("audience");
    if (!audience) throw new Error("no audience window");
    await settledPicture(session, audience, join(SHOTS, "bible-two-versions-projector.png"));
    for (let i = 1; i < live.operator!.cards; i++) {
      await session.x11.keys("Right");
      await waitForShown(driver, `the passage's slide ${i} live`, (shown) => shown.operator?.index === i);
    }
    await session.x11.keys("Right");
    await waitForShown(driver, "hymn 2 on the projector", (shown) => shown.operator?.title === shippedHymn(2).title);
    await session.x11.keys("Left");
    await waitForShown(driver, "the passage again from hymn 2's first slide", (shown) => shown.operator?.title === "Salmos 23:1–3");
    await session.x11.keys("Escape");
    await waitForShown(driver, "the library after Escape", (shown) => shown.operator === null);
  });
});
