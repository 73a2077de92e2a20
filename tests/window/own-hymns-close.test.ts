// Closing with an unsaved edit: the page's beforeunload decides, and the host asks in its own
// dialog.
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { APP_ID, testHostPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { pageHelpers, type PageReports, usePageReports } from "./support/page-reports";
import { pageScript } from "./support/page-script";
import { waitFor } from "./support/wait";

interface Point {
  x: number;
  y: number;
}

/** What one window's page reports: where the controls the test presses are, and the edit it holds. */
interface EditorView {
  page: string;
  editing: boolean;
  title: string | null;
  at: { mine?: Point; newHymn?: Point; title?: Point };
}

/** Reports the window's view ("editor") at first and after every change of its document or its fields. */
function editorWatchScript(reportUrl: string): string {
  return pageScript(`${pageHelpers(reportUrl)}
  const page = Math.random().toString(36).slice(2, 10);
  const centre = (element) => {
    if (!element) return undefined;
    const r = element.getBoundingClientRect();
    return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };
  };
  const view = () => {
    const title = document.querySelector('.editor-field input[aria-label="Título"]');
    return {
      page,
      editing: document.querySelector(".editor-footer") !== null,
      title: title ? title.value : null,
      at: {
        mine: centre([...document.querySelectorAll(".nav-sidebar nav button")].find((b) => b.textContent.includes("Meus hinos"))),
        newHymn: centre(document.querySelector("button.own-new")),
        title: centre(title),
      },
    };
  };
  let last = "";
  const send = () => {
    const now = view();
    const text = JSON.stringify(now);
    if (text !== last) {
      last = text;
      report("editor", now);
    }
  };
  rendered().then(() => {
    send();
    new MutationObserver(() => setTimeout(send, 5)).observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    document.addEventListener("input", () => setTimeout(send, 5), true);
  });`);
}

/** One window and its page's latest report, with real clicks on it. */
class EditorWindow {
  constructor(
    private readonly session: DesktopSession,
    private readonly reports: PageReports,
    readonly id: string,
    readonly page: string,
  ) {}

  get view(): EditorView {
    return this.reports.all.filter((r) => r.kind === "editor" && (r.value as EditorView).page === this.page).at(-1)?.value as EditorView;
  }

  until(what: string, shows: (view: EditorView) => boolean): Promise<EditorView> {
    return waitFor(what, () => (this.view && shows(this.view) ? this.view : undefined), { timeoutMs: 15_000, intervalMs: 10, lastSeen: () => JSON.stringify(this.view) });
  }

  async click(point: Point | undefined, what: string): Promise<void> {
    if (!point) throw new Error(`nothing to click for ${what}: ${JSON.stringify(this.view)}`);
    const origin = await this.session.x11.geometry(this.id);
    await this.session.x11.run("xdotool", ["windowraise", this.id, "mousemove", "--sync", String(origin.x + point.x), String(origin.y + point.y), "click", "1"]);
  }
}

async function nextEditorPage(reports: PageReports, known: string[]): Promise<string> {
  return waitFor("a new window's page to report", () => {
    const report = reports.all.find((r) => r.kind === "editor" && !known.includes((r.value as EditorView).page));
    return report ? (report.value as EditorView).page : undefined;
  }, { timeoutMs: 60_000, intervalMs: 10 });
}

describe("closing a window whose page holds an unsaved edit", () => {
  const desktop = useDesktopSession();
  const pageReports = usePageReports();

  it("asks on Ctrl+Q; \"Cancelar\" keeps the window, and once nothing is unsaved Ctrl+Q closes without asking", async () => {
    const session = await desktop();
    // Unsaved until the first prompt has been answered, as a page that then saved would be.
    const script = pageScript(`
      let unsaved = true;
      window.onbeforeunload = (event) => {
        if (!unsaved) return undefined;
        unsaved = false;
        event.preventDefault();
        return "unsaved";
      };
      done();`);
    const app = session.launch(testHostPath, { env: { ORVANEL_TEST_USER_SCRIPT: session.writeFile("unsaved.js", script) } });
    const [window = ""] = await session.x11.waitForWindows(1, app);
    await session.screen.waitForMarker(window);
    // The web engine asks only for a page the user has touched.
    await session.x11.run("xdotool", ["mousemove", "--window", window, "400", "300", "click", "1"]);

    await session.x11.focus(window);
    await session.x11.keys("ctrl+q");
    const [prompt = ""] = await waitFor("the unsaved-edit prompt", async () => {
      const windows = await session.x11.windows();
      return windows.length === 2 ? windows.filter((w) => w !== window) : undefined;
    });
    // Its default answer is "Cancelar".
    await session.x11.focus(prompt);
    await session.x11.keys("Return");
    await waitFor("the prompt to go", async () => ((await session.x11.windows()).length === 1 ? true : undefined));
    expect(await session.x11.windows()).toEqual([window]);
    expect(app.running).toBe(true);

    await session.x11.focus(window);
    await session.x11.keys("ctrl+q");
    expect(await app.waitForExit(30_000)).toEqual({ code: 0, signal: null });
  });

  it("asks on Ctrl+Q from the other of two windows; \"Cancelar\" keeps both and the edit, \"Fechar sem guardar\" closes both", async () => {
    const session = await desktop();
    const reports = await pageReports();
    const env = { ORVANEL_TEST_USER_SCRIPT: session.writeFile("editor.js", editorWatchScript(reports.url)) };
    const app = session.launch(testHostPath, { env });
    const [firstId = ""] = await session.x11.waitForWindows(1, app);
    const editing = new EditorWindow(session, reports, firstId, await nextEditorPage(reports, []));
    // The second launch hands over to the first process, which opens a second window.
    const second = session.launch(testHostPath, { env });
    expect(await second.waitForExit(30_000), second.describe()).toEqual({ code: 0, signal: null });
    const secondId = (await session.x11.waitForWindows(2)).find((window) => window !== firstId) ?? "";
    await session.x11.run("xdotool", ["windowmove", "--sync", secondId, "400", "120"]);
    const clean = new EditorWindow(session, reports, secondId, await nextEditorPage(reports, [editing.page]));
    await clean.until("the second window's library", (view) => view.at.mine !== undefined);

    // A new hymn typed into the first window, and not saved.
    await editing.click(editing.view.at.mine, "Meus hinos");
    await editing.until("Meus hinos", (view) => view.at.newHymn !== undefined);
    await editing.click(editing.view.at.newHymn, "Novo hino");
    await editing.until("the editor", (view) => view.editing && view.at.title !== undefined);
    await editing.click(editing.view.at.title, "the title field");
    // Without a window manager a click gives no keyboard focus: the test gives it, as one would.
    await session.x11.focus(firstId);
    await session.x11.run("xdotool", ["type", "--delay", "20", "Hino por guardar"]);
    await editing.until("the typed title", (view) => view.title === "Hino por guardar");

    const prompt = async () => {
      await session.x11.focus(secondId);
      await session.x11.keys("ctrl+q");
      const [shown = ""] = await waitFor("the unsaved-edit prompt", async () => {
        const windows = await session.x11.windows();
        return windows.length === 3 ? windows.filter((w) => w !== firstId && w !== secondId) : undefined;
      });
      return shown;
    };
    // "Cancelar", the default answer: both windows stay, the edit as it was.
    await session.x11.focus(await prompt());
    await session.x11.keys("Return");
    await waitFor("the prompt to go", async () => ((await session.x11.windows()).length === 2 ? true : undefined));
    expect((await session.x11.windows()).sort()).toEqual([firstId, secondId].sort());
    expect(app.running).toBe(true);
    expect(editing.view).toMatchObject({ editing: true, title: "Hino por guardar" });

    // Asked again, "Fechar sem guardar" (the next button) closes both windows and ends the program.
    await session.x11.focus(await prompt());
    await session.x11.keys("Tab", "Return");
    expect(await app.waitForExit(30_000)).toEqual({ code: 0, signal: null });
    expect(readdirSync(join(session.dataHome, APP_ID, "hymns"))).toEqual([]);
  });
});
