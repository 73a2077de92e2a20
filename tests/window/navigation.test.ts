import { describe, expect, it } from "vitest";
import { PAGE_URL, pageScript, testHostPath, useDesktopSession } from "./harness";

describe("navigation away from the app", () => {
  const desktop = useDesktopSession();

  it("is refused, for the page itself and for new windows", async () => {
    const session = desktop();
    // Port 9 on loopback refuses connections: nothing leaves the machine even if a load starts.
    const script = session.writeFile("leave.js", pageScript(`
      location.href = "http://127.0.0.1:9/";
      window.open("http://127.0.0.1:9/");
      setTimeout(() => {
        localStorage.setItem("still-here", location.href);
        done();
      }, 1000);`));
    const app = session.launch(testHostPath, { env: { ORVANEL_TEST_USER_SCRIPT: script } });
    const [window] = await session.waitForWindows(1, app);
    // A page that navigated away never paints the marker.
    await session.waitForMarker(window);

    expect(await session.windows(), "windows titled Orvanel").toEqual([window]);
    expect(await session.closeApp(app, [window])).toEqual({ code: 0, signal: null });
    expect((await session.readStorage()).get("still-here")).toBe(PAGE_URL);
  });
});
