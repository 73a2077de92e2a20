/**
 * What a window of the app shows, as its page reports it, and real clicks on it. The page script
 * (`watchScript`) only watches: it reports the window's view after every change of its document,
 * with the places of the controls a test clicks, and every change is a click sent to the X server.
 */
import type { DesktopSession } from "./desktop-session";
import { pageHelpers, type PageReports } from "./page-reports";
import { pageScript } from "./page-script";
import { waitFor } from "./wait";

export interface Point {
  x: number;
  y: number;
}

/** What a window shows, as its page reports it after every change of its document. */
export interface WindowView {
  page: string;
  badge: string | null;
  /** The count badge of "Culto". */
  serviceBadge: string | null;
  heart: boolean | null;
  selected: string | null;
  section: string | null;
  rows: string[];
  /** The history section's time tags by hymn number. */
  tags: Record<string, string>;
  switches: (string | null)[];
  /** Whether the presentation is shown. */
  presenting: boolean;
  at: {
    heart?: Point;
    /** The button that adds the open hymn to the service order or takes it out. */
    service?: Point;
    present?: Point;
    /** The first rows of the list by hymn number. */
    rows: Record<string, Point>;
    /** The four section buttons, then the settings button. */
    nav: Point[];
    back?: Point;
    switches: Point[];
  };
}

/**
 * Reports the window's view ("view") at its first render and after every change of the document,
 * when it differs from the last one reported.
 */
export function watchScript(reportUrl: string): string {
  return pageScript(`${pageHelpers(reportUrl)}
  const page = Math.random().toString(36).slice(2, 10);
  const centre = (element) => {
    if (!element) return undefined;
    const r = element.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
  };
  const number = (row) => row.querySelector("span").textContent;
  const view = () => {
    const rows = [...document.querySelectorAll(".hymn-sidebar-item")];
    const nav = [...document.querySelectorAll(".nav-sidebar nav button"), document.querySelector(".aside-bottom button")];
    // The search switches: the remote's row holds a switch of its own, inside its head.
    const switches = [...document.querySelectorAll(".settings-row > .settings-switch")];
    const heart = document.querySelector(".detail-favorite");
    return {
      page,
      badge: nav[1]?.querySelector("em")?.textContent ?? null,
      serviceBadge: nav[3]?.querySelector("em")?.textContent ?? null,
      heart: heart ? heart.classList.contains("active") : null,
      selected: document.querySelector(".hymn-sidebar-item.selected > span")?.textContent ?? null,
      section: document.querySelector(".nav-sidebar .active")?.textContent.trim() ?? null,
      rows: rows.map(number),
      tags: Object.fromEntries(rows.filter((row) => row.querySelector(".hymn-history-time")).map((row) => [number(row), row.querySelector(".hymn-history-time").textContent])),
      switches: switches.map((s) => s.getAttribute("aria-checked")),
      presenting: document.querySelector(".presentation") !== null,
      at: {
        heart: centre(heart),
        service: centre(document.querySelector(".detail-service")),
        present: centre(document.querySelector("button.present")),
        rows: Object.fromEntries(rows.slice(0, 10).map((row) => [number(row), centre(row)])),
        nav: nav.map(centre),
        back: centre(document.querySelector(".settings-back")),
        switches: switches.map(centre),
      },
    };
  };
  let last = "";
  let pending = false;
  const send = () => {
    pending = false;
    const now = view();
    const text = JSON.stringify(now);
    if (text !== last) {
      last = text;
      report("view", now);
    }
  };
  until(() => document.querySelector(".hymn-detail, .presentation"), "the app drawn").then(() => {
    send();
    new MutationObserver(() => {
      if (!pending) {
        pending = true;
        setTimeout(send, 5);
      }
    }).observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  });`);
}

/** One window of the app: its X window, and its page's reports. */
export class AppWindow {
  constructor(
    private readonly session: DesktopSession,
    private readonly reports: PageReports,
    readonly id: string,
    readonly page: string,
    readonly name: string,
  ) {}

  /** The last view the window's page reported. */
  get view(): WindowView {
    const views = this.reports.all.filter((r) => r.kind === "view" && (r.value as WindowView).page === this.page);
    return views.at(-1)?.value as WindowView;
  }

  /** Waits until the window shows what `shows` accepts, and returns that view. */
  async until(what: string, shows: (view: WindowView) => boolean, timeoutMs = 15_000): Promise<WindowView> {
    return waitFor(`${this.name}: ${what}`, () => (shows(this.view) ? this.view : undefined), {
      timeoutMs,
      intervalMs: 10,
      lastSeen: () => JSON.stringify({ ...this.view, rows: this.view?.rows.slice(0, 12), at: undefined }),
    });
  }

  /** Raises the window and clicks at `point` (in its page's coordinates), as a mouse does. */
  async click(point: Point | undefined, what: string): Promise<void> {
    if (!point) throw new Error(`${this.name}: nothing to click for ${what}; ${JSON.stringify({ ...this.view, at: undefined })}`);
    const origin = await this.session.x11.geometry(this.id);
    await this.session.x11.run("xdotool", [
      "windowraise", this.id,
      "mousemove", "--sync", String(origin.x + point.x), String(origin.y + point.y),
      "click", "1",
    ]);
  }

  clickRow(number: string): Promise<void> {
    return this.click(this.view.at.rows[number], `the row of hymn ${number}`);
  }
}

/** Waits for the next page (by its first view) that is not one of `known`. */
export async function nextPage(reports: PageReports, known: string[]): Promise<string> {
  return waitFor("a new window's page to report", () => {
    const report = reports.all.find((r) => r.kind === "view" && !known.includes((r.value as WindowView).page));
    return report ? (report.value as WindowView).page : undefined;
  }, { timeoutMs: 60_000, intervalMs: 10 });
}

