import { describe, expect, it } from "vitest";
import { productPath, testHostPath } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";
import { FINISHED_COLOUR, pageScript } from "./support/page-script";
import { SCREEN } from "./support/x-server";

describe("the window's own controls", () => {
  const desktop = useDesktopSession();

  it("takes a resize down to the minimum size and no further", async () => {
    // No window manager: the resize reaches the window directly, and the host itself must
    // take back what is below its minimum.
    const session = await desktop();
    const [window = ""] = await session.x11.waitForWindows(1, session.launch(productPath));

    await session.x11.run("xdotool", ["windowsize", window, "1200", "800"]);
    await session.x11.waitForSize(window, 1200, 800, "a resize above the minimum");
    await session.x11.run("xdotool", ["windowsize", window, "800", "500"]);
    await session.x11.waitForSize(window, 1080, 700, "a resize below the minimum, taken back to it");
  });

  it("F11 makes the window full screen and back", async () => {
    // A bare X server ignores full-screen requests (GTK sends _NET_WM_STATE to the root window
    // and nothing answers), so this session runs a window manager that performs them.
    const session = await desktop({ windowManager: true });
    const [window = ""] = await session.x11.waitForWindows(1, session.launch(productPath));
    await session.x11.focus(window);

    await session.x11.keys("F11");
    await session.x11.waitForSize(window, SCREEN.width, SCREEN.height, "full screen after F11");
    expect(await session.x11.property(window, "_NET_WM_STATE")).toContain("_NET_WM_STATE_FULLSCREEN");

    await session.x11.keys("F11");
    await session.x11.waitForSize(window, 1440, 900, "the window's own size after a second F11");
    expect(await session.x11.property(window, "_NET_WM_STATE")).not.toContain("_NET_WM_STATE_FULLSCREEN");
  });

  it("Ctrl with the wheel, plus or minus reaches the page and leaves its zoom at 1", async () => {
    const session = await desktop();
    // The page records every key and wheel event that comes with Ctrl, and once all have come,
    // its size in CSS pixels a frame later: a page zoom would change both numbers.
    const script = pageScript(`
      const before = { width: innerWidth, ratio: devicePixelRatio };
      const seen = [];
      const finish = () => requestAnimationFrame(() => requestAnimationFrame(() => {
        localStorage.setItem("zoom", JSON.stringify({ seen, before, after: { width: innerWidth, ratio: devicePixelRatio } }));
        done(${JSON.stringify(FINISHED_COLOUR)});
      }));
      const record = (event) => {
        seen.push(event);
        if (seen.length === 7) finish();
      };
      addEventListener("keydown", (e) => {
        if (e.ctrlKey && e.key !== "Control" && e.key !== "Shift") record(e.code);
      });
      addEventListener("wheel", (e) => {
        if (e.ctrlKey) record(e.deltaY < 0 ? "wheel up" : "wheel down");
      }, { passive: true });
      done();`);
    const app = session.launch(testHostPath, { env: { ORVANEL_TEST_USER_SCRIPT: session.writeFile("zoom.js", script) } });
    const [window = ""] = await session.x11.waitForWindows(1, app);
    await session.screen.waitForMarker(window);

    await session.x11.focus(window);
    await session.x11.keys("ctrl+plus", "ctrl+equal", "ctrl+minus", "ctrl+KP_Add", "ctrl+KP_Subtract");
    await session.x11.wheel(window, "ctrl", "up", "down");
    await session.screen.waitForMarker(window, FINISHED_COLOUR);
    expect(await session.closeApp(app, [window])).toEqual({ code: 0, signal: null });

    const zoom: unknown = JSON.parse((await session.readStorage()).get("zoom") ?? "null");
    expect(zoom).toEqual({
      seen: ["Equal", "Equal", "Minus", "NumpadAdd", "NumpadSubtract", "wheel up", "wheel down"],
      before: { width: 1440, ratio: 1 },
      after: { width: 1440, ratio: 1 },
    });
  });
});
