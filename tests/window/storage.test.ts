import { randomUUID } from "node:crypto";
import { describe, expect, it } from "vitest";
import { testHostPath } from "./support/app";
import { type DesktopSession, useDesktopSession } from "./support/desktop-session";
import { pageScript } from "./support/page-script";

/** One run of the app with `script` in its page, ended by closing the window. */
async function runWith(session: DesktopSession, name: string, script: string): Promise<void> {
  const app = session.launch(testHostPath, {
    env: { ORVANEL_TEST_USER_SCRIPT: session.writeFile(name, pageScript(script)) },
  });
  const [window = ""] = await session.x11.waitForWindows(1, app);
  await session.screen.waitForMarker(window);
  expect(await session.closeApp(app, [window]), app.describe()).toEqual({ code: 0, signal: null });
}

describe("the page's localStorage", () => {
  const desktop = useDesktopSession();

  it("keeps what the page stored across a restart", async () => {
    const session = await desktop();
    const value = randomUUID();
    await runWith(session, "write.js", `
      if (localStorage.getItem("probe") === null) localStorage.setItem("probe", ${JSON.stringify(value)});
      done();`);
    expect((await session.readStorage()).get("probe")).toBe(value);

    await runWith(session, "read.js", `
      const seen = localStorage.getItem("probe");
      if (seen !== null) localStorage.setItem("probe-seen", seen);
      done();`);
    const stored = await session.readStorage();
    expect(stored.get("probe")).toBe(value);
    expect(stored.get("probe-seen"), "the value the second run read back").toBe(value);
  });
});
