import { randomUUID } from "node:crypto";
import { describe, expect, it } from "vitest";
import { pageScript, testHostPath, useDesktopSession } from "./harness";

describe("the page's localStorage", () => {
  const desktop = useDesktopSession();

  /** One run of the app with `script` in its page, ended by closing the window. */
  async function runWith(name: string, script: string): Promise<void> {
    const session = desktop();
    const app = session.launch(testHostPath, {
      env: { ORVANEL_TEST_USER_SCRIPT: session.writeFile(name, pageScript(script)) },
    });
    const [window] = await session.waitForWindows(1, app);
    await session.waitForMarker(window);
    expect(await session.closeApp(app, [window]), app.describe()).toEqual({ code: 0, signal: null });
  }

  it("keeps what the page stored across a restart", async () => {
    const session = desktop();
    const value = randomUUID();
    await runWith("write.js", `
      if (localStorage.getItem("probe") === null) localStorage.setItem("probe", ${JSON.stringify(value)});
      done();`);
    expect((await session.readStorage()).get("probe")).toBe(value);

    await runWith("read.js", `
      const seen = localStorage.getItem("probe");
      if (seen !== null) localStorage.setItem("probe-seen", seen);
      done();`);
    const stored = await session.readStorage();
    expect(stored.get("probe")).toBe(value);
    expect(stored.get("probe-seen"), "the value the second run read back").toBe(value);
  });
});
