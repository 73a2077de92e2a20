import { describe, expect, it } from "vitest";
import { testHostPath } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";
import { freeLoopbackPort } from "./support/network";
import { pageScript } from "./support/page-script";
import { waitFor } from "./support/wait";

describe("navigation away from the app", () => {
  const desktop = useDesktopSession();

  it("is refused, for the page itself and for new windows", async () => {
    const session = await desktop();
    // Nothing listens on the port: nothing leaves the machine even if a load starts. The page
    // tries to leave at once; a link over the whole page then waits for a real click, since
    // WebKit opens no new window for a script's click.
    const away = `http://127.0.0.1:${await freeLoopbackPort()}`;
    const script = session.writeFile("leave.js", pageScript(`
      const link = document.createElement("a");
      link.href = "${away}/new-window";
      link.target = "_blank";
      link.style.cssText = "position:fixed;inset:0;z-index:2147483646";
      document.documentElement.appendChild(link);
      location.href = "${away}/away";
      done();`));
    const app = session.launch(testHostPath, {
      env: { ORVANEL_TEST_USER_SCRIPT: script, G_MESSAGES_DEBUG: "Orvanel" },
    });
    const [window = ""] = await session.x11.waitForWindows(1, app);

    // The host's policy reports each refusal on stdout as it decides it.
    const refused = (what: string) =>
      waitFor(`the host to refuse ${what}`, () => (app.stdout.includes(`refused ${what}`) ? true : undefined), {
        lastSeen: () => `stdout ${JSON.stringify(app.stdout.slice(-2000))}; ${app.describe()}`,
      });
    await refused(`navigation to ${away}/away`);
    await session.screen.waitForMarker(window);

    const { width, height } = await session.x11.geometry(window);
    await session.x11.run("xdotool", ["mousemove", "--window", window, String(width / 2), String(height / 2), "click", "1"]);
    await refused(`a new window for ${away}/new-window`);

    // Still the app's page, and still one window.
    await session.screen.waitForMarker(window);
    expect(await session.x11.windows(), "windows titled Orvanel").toEqual([window]);
    expect(await session.closeApp(app, [window])).toEqual({ code: 0, signal: null });
  });
});
