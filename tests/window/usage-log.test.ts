// The usage log of the licence report in the real window: a hymn presented is counted in
// usage.sqlite as soon as the host has answered the page, so that a host killed with SIGKILL
// right after keeps it; a new start reports it in Settings, and the same hymn again the same day
// is not counted twice. A picture of the Settings page with the report is kept in ORVANEL_SHOTS
// (by default /tmp/orvanel-shots) for a person to look at.
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { WebDriver } from "selenium-webdriver";
import { describe, expect, it } from "vitest";
import { useDrivenLibrary } from "../webdriver/driven-library";
import { openHymn, press, waitForView } from "../webdriver/library-page";
import { APP_ID } from "./support/app";
import type { DesktopSession } from "./support/desktop-session";
import { processTree, waitUntilEnded } from "./support/proc";
import { waitFor } from "./support/wait";

const SHOTS = process.env.ORVANEL_SHOTS ?? "/tmp/orvanel-shots";

/** The log's file in a session's data folder. */
const logFile = (session: DesktopSession) => join(session.dataHome, APP_ID, "usage.sqlite");

/** The log's rows as sqlite3 reads them from the file, oldest first: key, day, number, title. */
function logRows(session: DesktopSession): string[][] {
  if (!existsSync(logFile(session))) return [];
  const text = execFileSync("sqlite3", ["-readonly", "-separator", "\t", logFile(session), "SELECT hymn, day, number, title FROM usage ORDER BY day, hymn"], { encoding: "utf8" });
  return text.split("\n").filter(Boolean).map((line) => line.split("\t"));
}

/** Today as the host dates a count: the local day of the test's own zone, which the host inherits. */
function today(): string {
  const now = new Date();
  return `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-${String(now.getDate()).padStart(2, "0")}`;
}

/** Makes the page keep the host's answers to its counts in `window.__usageAnswers`, as they come. */
async function keepUsageAnswers(driver: WebDriver): Promise<void> {
  await driver.executeScript(`
    const handler = window.webkit.messageHandlers.orvanel;
    const post = handler.postMessage.bind(handler);
    window.__usageAnswers = [];
    handler.postMessage = (message) => {
      const answer = post(message);
      if (message.type === "usage-shown") answer.then((reply) => window.__usageAnswers.push(reply), (error) => window.__usageAnswers.push(String(error)));
      return answer;
    };`);
}

/** Presents the selected hymn and ends the presentation with its close button. */
async function presentAndClose(driver: WebDriver): Promise<void> {
  await press(driver, "button.present");
  await waitFor("the presentation", async () => (await driver.executeScript<boolean>("return document.querySelector('.presentation') !== null")) || undefined);
  await press(driver, 'button[aria-label="Close presentation"]');
  await waitForView(driver, "the library again");
}

/** Settings → the report's table, row by row, header first, once it has `rows` hymns. */
async function reportTable(driver: WebDriver, rows: number): Promise<string[][]> {
  await press(driver, ".aside-bottom button");
  let seen: string[][] = [];
  await waitFor(`the report with ${rows} hymns`, async () => {
    seen = await driver.executeScript<string[][]>(() =>
      [...document.querySelectorAll(".usage-table tr")].map((row) => [...row.children].map((cell) => cell.textContent ?? "")),
    );
    return seen.length === rows + 1 || undefined;
  }, { timeoutMs: 15_000, lastSeen: () => JSON.stringify(seen) });
  return seen;
}

describe("the usage log in the real window", () => {
  const driven = useDrivenLibrary();

  it("keeps a count the host answered when the host is then killed with SIGKILL, and reports it once after a new start", async () => {
    const { driver, session, server } = await driven();
    expect(existsSync(logFile(session)), "no log before anything is presented").toBe(false);
    await openHymn(driver, "3");
    await keepUsageAnswers(driver);
    await press(driver, "button.present");
    const answers = await waitFor("the host's answer to the count", async () => {
      const got = await driver.executeScript<unknown[]>("return window.__usageAnswers");
      return got.length > 0 ? got : undefined;
    }, { timeoutMs: 15_000 });
    const app = processTree(server.pid).filter((entry) => entry.pid !== server.pid);
    const host = app.find((entry) => entry.name.startsWith("orvanel-test"));
    if (!host) throw new Error(`no test host under the driver: ${app.map((entry) => entry.name).join(", ")}`);
    process.kill(host.pid, "SIGKILL");
    expect(answers).toEqual([{ problem: "" }]);
    await waitUntilEnded(app, "the killed host and its web view");
    expect(logRows(session)).toEqual([["hino:3", today(), "3", "As Estações do Ano"]]);

    const again = await driven();
    expect(await reportTable(again.driver, 1)).toEqual([
      ["Número", "Título", "Autor", "Direitos de autor", "CCLI", "Utilizações"],
      ["3", "As Estações do Ano", "", "", "", "1"],
    ]);

    // The same hymn again today is the same count; another hymn is a count of its own.
    await press(again.driver, "button.settings-back");
    await openHymn(again.driver, "3");
    await presentAndClose(again.driver);
    await openHymn(again.driver, "12");
    await presentAndClose(again.driver);
    await openHymn(again.driver, "7");
    await presentAndClose(again.driver);
    // One day each: by title, as a reader sorts them.
    expect(await reportTable(again.driver, 3)).toEqual([
      ["Número", "Título", "Autor", "Direitos de autor", "CCLI", "Utilizações"],
      ["3", "As Estações do Ano", "", "", "", "1"],
      ["12", "Bendito o Trabalho das Mãos", "", "", "", "1"],
      ["7", "Canto da Terra e do Céu", "", "", "", "1"],
    ]);
    expect(logRows(session).map((row) => row[0]).sort()).toEqual(["hino:12", "hino:3", "hino:7"]);

    // The Settings page with the report, as a person sees it.
    await again.driver.executeScript("document.querySelector('.usage-row').scrollIntoView({ block: 'end' })");
    mkdirSync(SHOTS, { recursive: true });
    copyFileSync(await session.screen.screenshot(), join(SHOTS, "settings-usage-report.png"));
  });

  it("says beside Projectar that a file under the log's name cannot be read, keeps it as it is, and presents all the same", async () => {
    const notALog = "hino;dia\n3;2025-03-09\n";
    const { driver, session } = await driven({
      prepare: (session) => {
        mkdirSync(join(session.dataHome, APP_ID), { recursive: true, mode: 0o700 });
        writeFileSync(logFile(session), notALog);
        return Promise.resolve();
      },
    });
    const said = "O registo de utilizações não pode ser lido. O ficheiro foi mantido como está.";
    await openHymn(driver, "3");
    await presentAndClose(driver);
    const notices = () => driver.executeScript<string[]>(() => [...document.querySelectorAll(".hymn-detail-footer .store-notice")].map((line) => line.textContent ?? ""));
    await waitFor("the log's notice", async () => ((await notices()).includes(said) ? true : undefined), { timeoutMs: 15_000, lastSeen: async () => JSON.stringify(await notices()) });
    await press(driver, ".aside-bottom button");
    await waitFor("the report's line", async () =>
      (await driver.executeScript<string | null>("return document.querySelector('.usage-report .remote-error')?.textContent ?? null")) === said || undefined);
    expect(readFileSync(logFile(session), "utf8")).toBe(notALog);
  });
});

