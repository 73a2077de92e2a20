// Closing with an unsaved edit: the page's beforeunload decides, and the host asks in its own
// dialog.
import { describe, expect, it } from "vitest";
import { testHostPath } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";
import { pageScript } from "./support/page-script";
import { waitFor } from "./support/wait";

describe("closing a window whose page holds an unsaved edit", () => {
  const desktop = useDesktopSession();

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
});
