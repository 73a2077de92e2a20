/**
 * Bad stored values: whatever an earlier version, another program or a damaged disk left in the
 * store, the app starts, shows the values it makes of them, and after its first render the store
 * holds them in the app's own form. Each case plants the store's SQLite file before the start; the
 * page script only looks (it opens sections, which writes nothing) and reports what is shown; the
 * store is read once every process of the app has ended. The product, which takes no script, is
 * held to what its store holds.
 *
 * A value the app could not write back (nested too deep to serialize, or longer than 1 MiB) would
 * make its first write fail, and with it every start would say "As alterações não serão
 * guardadas": such values start from their defaults, and the notice stays away. Two values of
 * 5 MiB put the origin over the web view's quota, which refuses any write that leaves it over,
 * even the one that replaces the first of them: the app removes them as it reads them.
 */
import { describe, expect, it } from "vitest";
import { BRAND_TEAL, productPath, testHostPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { pageHelpers, usePageReports } from "./support/page-reports";
import { pageScript } from "./support/page-script";
import { plantStorage } from "./support/plant";
import { appEnded, launchReaped } from "./support/reaper";

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
/** Planted timestamps are relative to the moment the table is built, a few minutes at most before the app's clock. */
const NOW = Date.now();

/** What the window shows of the kept values. */
interface Shown {
  /** The count beside "Favoritos", or null when none is shown. */
  count: string | null;
  /** Whether the favourite button of the hymn selected at start (hymn 1) is active. */
  favourite: boolean;
  /** The hymns the favourites section lists, by number. */
  favouriteRows: number[];
  /** The hymns the history section lists, by number, each with its time label. */
  historyRows: [number, string][];
  /** The two switches of the settings page: reference, lyrics. */
  switches: [boolean, boolean];
  /** Whether the notice that changes will not be kept is shown. */
  notice: boolean;
}

/** Reports what the window shows, section by section: opening a section changes no kept value. */
function lookScript(reportUrl: string): string {
  return pageScript(`${pageHelpers(reportUrl)}
  (async () => {
    await rendered();
    const nav = () => document.querySelectorAll(".nav-sidebar nav button");
    const open = async (i) => {
      nav()[i].click();
      await until(() => nav()[i].classList.contains("active"), "section " + i);
    };
    const number = (row) => Number(row.querySelector("span").textContent);
    const rows = () => [...document.querySelectorAll(".hymn-sidebar-item")];
    const count = nav()[1].querySelector("em")?.textContent ?? null;
    const favourite = document.querySelector(".detail-favorite").classList.contains("active");
    await open(1);
    const favouriteRows = rows().map(number);
    await open(2);
    const historyRows = rows().map((row) => [number(row), row.querySelector(".hymn-history-time")?.textContent]);
    // The notice comes, if at all, from an effect that runs after a paint: wait for the next one.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const notice = document.querySelector(".store-notice") !== null;
    await click(".aside-bottom button");
    await until(() => document.querySelector(".settings-switch"), "the settings page");
    // The search switches, not the remote's.
    const switches = [...document.querySelectorAll(".settings-row > .settings-switch")].map((s) => s.getAttribute("aria-checked") === "true");
    report("shown", { count, favourite, favouriteRows, historyRows, switches, notice });
  })();`);
}

/** A history entry as stored: "id" before "timestamp". */
const entry = (id: number, timestamp: number) => ({ id, timestamp });
const compact = (value: unknown) => JSON.stringify(value);

/** Twelve entries for hymns 10 to 21, one more day old each. */
const TWELVE = Array.from({ length: 12 }, (_, i) => entry(10 + i, NOW - (i + 1) * DAY - HOUR));

/**
 * What the store holds after the first render: each key's exact text, or for a history of bare
 * ids converted at the start, the ids of its entries, each stamped between launch and report.
 */
type StoredHistory = { text: string } | { stampedIds: number[]; then: { id: number; timestamp: number }[] };

interface Case {
  name: string;
  /** The planted texts; undefined: no store file at all. */
  planted?: Record<string, string>;
  shown: Shown;
  stored: { favorites: string; history: StoredHistory; searchReference: string; searchLyrics: string; service?: string };
}

const DEFAULTS_SHOWN: Shown = {
  count: "2",
  favourite: true,
  favouriteRows: [1, 4],
  historyRows: [[1, "Visto agora"], [3, "Visto agora"], [5, "Visto agora"]],
  switches: [true, true],
  notice: false,
};
const DEFAULTS_STORED: Case["stored"] = {
  favorites: "[1,4]",
  history: { stampedIds: [1, 3, 5], then: [] },
  searchReference: "true",
  searchLyrics: "true",
};
const NOTHING_SHOWN: Shown = { count: null, favourite: false, favouriteRows: [], historyRows: [], switches: [false, false], notice: false };

/** An array nested 100,000 deep, which parses but cannot be serialized again. */
const DEEP = "[".repeat(100_000) + "]".repeat(100_000);
/** An array of zeros of 5 MiB of text. */
const FIVE_MIB_OF_ZEROS = `[${new Array<string>(5 * 2 ** 19).fill("0").join(",")}]`;

const CASES: Case[] = [
  { name: "no store at all", shown: DEFAULTS_SHOWN, stored: DEFAULTS_STORED },
  {
    name: "every key absent from a store that exists",
    planted: {},
    shown: DEFAULTS_SHOWN,
    stored: DEFAULTS_STORED,
  },
  {
    name: "every key an empty text",
    planted: { favorites: "", history: "", searchReference: "", searchLyrics: "" },
    shown: DEFAULTS_SHOWN,
    stored: DEFAULTS_STORED,
  },
  {
    name: "every key a text that is not JSON",
    planted: { favorites: "1,4", history: "[1,3", searchReference: "yes", searchLyrics: "{" },
    shown: DEFAULTS_SHOWN,
    stored: DEFAULTS_STORED,
  },
  {
    name: "null everywhere, and a switch 0",
    planted: { favorites: "null", history: "null", searchReference: "null", searchLyrics: "0" },
    shown: NOTHING_SHOWN,
    stored: { favorites: "[]", history: { text: "[]" }, searchReference: "null", searchLyrics: "0" },
  },
  {
    name: "numbers for the lists, an empty and a non-empty string for the switches",
    planted: { favorites: "4", history: "5", searchReference: '""', searchLyrics: '"x"' },
    shown: { ...NOTHING_SHOWN, switches: [false, true] },
    stored: { favorites: "[]", history: { text: "[]" }, searchReference: '""', searchLyrics: '"x"' },
  },
  {
    name: "a string and an object for the lists, an array and false for the switches, with white space",
    planted: { favorites: ' "1,4" ', history: ' { "id": 1, "timestamp": 1 } ', searchReference: " [ ] ", searchLyrics: " false " },
    shown: { ...NOTHING_SHOWN, switches: [true, false] },
    stored: { favorites: "[]", history: { text: "[]" }, searchReference: "[]", searchLyrics: "false" },
  },
  {
    name: "favourites with repeated ids and an id that names no hymn; a legacy history of bare ids",
    planted: { favorites: "[7,7,79,1]", history: "[2,7]", searchReference: "true", searchLyrics: "false" },
    shown: {
      count: "4",
      favourite: true,
      favouriteRows: [1, 7],
      historyRows: [[2, "Visto agora"], [7, "Visto agora"]],
      switches: [true, false],
      notice: false,
    },
    stored: { favorites: "[7,7,79,1]", history: { stampedIds: [2, 7], then: [] }, searchReference: "true", searchLyrics: "false" },
  },
  {
    name: "a history mixing a bare id, an entry and elements that are neither; an object for the favourites",
    planted: {
      favorites: '{"0":1}',
      history: compact([2, entry(7, NOW - 2 * HOUR - 5 * MINUTE), "9", null, { id: "8", timestamp: 5 }, { id: 6 }, [4], true]),
      searchReference: "true",
      searchLyrics: "true",
    },
    shown: {
      ...DEFAULTS_SHOWN,
      count: null,
      favourite: false,
      favouriteRows: [],
      historyRows: [[2, "Visto agora"], [7, "Visto há 2 horas atrás"]],
    },
    stored: {
      favorites: "[]",
      history: { stampedIds: [2], then: [entry(7, NOW - 2 * HOUR - 5 * MINUTE)] },
      searchReference: "true",
      searchLyrics: "true",
    },
  },
  {
    name: "a history of 12 entries",
    planted: { favorites: "[1,4]", history: compact(TWELVE), searchReference: "true", searchLyrics: "true" },
    shown: {
      ...DEFAULTS_SHOWN,
      historyRows: TWELVE.map(({ id }, i) => [id, i === 0 ? "Visto há 1 dia atrás" : i < 6 ? `Visto há ${i + 1} dias atrás` : "Visto há 1 semana atrás"]),
    },
    stored: { ...DEFAULTS_STORED, history: { text: compact(TWELVE) } },
  },
  {
    name: "a history with timestamp 0, ids that name no hymn, and one hymn twice",
    planted: {
      favorites: "[1,4]",
      history: compact([entry(3, 0), entry(79, NOW - HOUR), entry(100_000, NOW - HOUR), entry(3, NOW - 3 * DAY - HOUR), entry(6, NOW - 3 * DAY - HOUR)]),
      searchReference: "true",
      searchLyrics: "true",
    },
    shown: { ...DEFAULTS_SHOWN, historyRows: [[3, "Visto agora"], [6, "Visto há 3 dias atrás"]] },
    stored: {
      ...DEFAULTS_STORED,
      history: { text: compact([entry(3, 0), entry(79, NOW - HOUR), entry(100_000, NOW - HOUR), entry(3, NOW - 3 * DAY - HOUR), entry(6, NOW - 3 * DAY - HOUR)]) },
    },
  },
  {
    name: "every key an array nested 100,000 deep",
    planted: { favorites: DEEP, history: DEEP, searchReference: DEEP, searchLyrics: DEEP, service: DEEP },
    shown: DEFAULTS_SHOWN,
    stored: DEFAULTS_STORED,
  },
  {
    name: "a 5 MiB array of zeros for the favourites and the service order",
    planted: { favorites: FIVE_MIB_OF_ZEROS, service: FIVE_MIB_OF_ZEROS },
    shown: DEFAULTS_SHOWN,
    stored: DEFAULTS_STORED,
  },
  {
    name: "history timestamps before 1970 and past 9999, and numbers in the service order that name no hymn",
    planted: {
      history: `[{"id":2,"timestamp":-1e308},{"id":7,"timestamp":1e400},${compact(entry(3, NOW - 2 * HOUR - 5 * MINUTE))}]`,
      service: "[1e300,3,0,-2,9007199254740992,5,2.5]",
    },
    shown: { ...DEFAULTS_SHOWN, historyRows: [[2, "Visto agora"], [3, "Visto há 2 horas atrás"], [7, "Visto agora"]] },
    stored: { ...DEFAULTS_STORED, history: { stampedIds: [2, 7], then: [entry(3, NOW - 2 * HOUR - 5 * MINUTE)] }, service: "[3,5]" },
  },
];

/** Checks the store, once the app has ended, against what the case expects after the first render. */
async function expectStored(session: DesktopSession, { stored }: Case, launchedAt: number, renderedBy: number): Promise<void> {
  const store = await session.readStorage();
  expect([...store.keys()].sort(), "the keys stored").toEqual(["favorites", "history", "projectorMonitor", "searchLyrics", "searchReference", "service", "serviceAbsent", "usageLog"]);
  // A case that plants no service order finds the empty one written.
  expect(store.get("service"), "the stored service order").toBe(stored.service ?? "[]");
  expect({
    favorites: store.get("favorites"),
    searchReference: store.get("searchReference"),
    searchLyrics: store.get("searchLyrics"),
  }).toEqual({ favorites: stored.favorites, searchReference: stored.searchReference, searchLyrics: stored.searchLyrics });

  const history = store.get("history") ?? "";
  if ("text" in stored.history) {
    expect(history, "the stored history").toBe(stored.history.text);
    return;
  }
  // Bare ids are stamped with the load time, in order, before what was stored as entries.
  const entries = JSON.parse(history) as { id: number; timestamp: number }[];
  const stamped = entries.slice(0, stored.history.stampedIds.length);
  expect(stamped.map((e) => e.id)).toEqual(stored.history.stampedIds);
  for (const { timestamp } of stamped) {
    expect(timestamp).toBeGreaterThanOrEqual(launchedAt);
    expect(timestamp).toBeLessThanOrEqual(renderedBy);
  }
  expect(entries.slice(stamped.length)).toEqual(stored.history.then);
  expect(history, "the stored form: compact, id before timestamp").toBe(compact(entries.map((e) => entry(e.id, e.timestamp))));
}

describe("bad stored values", () => {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();

  it.each(CASES)("$name: the app starts and shows, then stores, what it makes of them", async (testCase) => {
    const session = await desktop();
    const reports = await pageReports();
    if (testCase.planted) await plantStorage(session.dataHome, testCase.planted);

    const launchedAt = Date.now();
    const app = await launchReaped(session, testHostPath, { ORVANEL_TEST_USER_SCRIPT: session.writeFile("look.js", lookScript(reports.url)) });
    const report = await reports.next("shown", { alive: () => (app.reaper.running ? undefined : app.reaper.describe()) });
    expect(report.value, "what the window shows").toEqual(testCase.shown);

    await session.x11.closeWindow((await session.x11.waitForWindows(1))[0] ?? "");
    expect(await appEnded(app), app.reaper.describe()).toEqual({ code: 0, signal: null });
    await expectStored(session, testCase, launchedAt, report.receivedAt);
  });

  // The product, with no script in its page: started, closed once its page has painted, and the
  // store read.
  it.each(CASES)("$name: the product starts and stores what it makes of them", async (testCase) => {
    const session = await desktop();
    if (testCase.planted) await plantStorage(session.dataHome, testCase.planted);

    const launchedAt = Date.now();
    const app = await launchReaped(session, productPath);
    const [window = ""] = await session.x11.waitForWindows(1);
    const { x, y, height } = await session.x11.geometry(window);
    await session.screen.waitForPixel(x + 8, y + Math.floor(height / 2), BRAND_TEAL, "the page painting its sidebar");
    const paintedAt = Date.now();
    await session.x11.closeWindow(window);
    expect(await appEnded(app), app.reaper.describe()).toEqual({ code: 0, signal: null });
    await expectStored(session, testCase, launchedAt, paintedAt);
  });
});
