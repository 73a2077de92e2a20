import { describe, expect, it } from "vitest";
import { testHostPath } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";

// A display is there, so a window could appear: none may, and the one line on stderr is all the
// process says. (The product without any display is a host test: it needs no session.)
describe("a failure during start-up", () => {
  const desktop = useDesktopSession();

  it.each([
    { fault: "thread", line: /^unable to create thread with 8MiB stack: Resource temporarily unavailable$/ },
    { fault: "context", line: /^the generated application context failed during its creation: injected fault while building the context$/ },
    { fault: "run", line: /^error while running Orvanel: injected fault before the run$/ },
    { fault: "activate", line: /^error while running Orvanel: injected fault at activation$/ },
  ])("of $fault ends the process with status 101 after one line on stderr, and no window", async ({ fault, line }) => {
    const session = await desktop();
    const maps = await session.x11.watchMaps();
    const app = session.launch(testHostPath, { env: { ORVANEL_INJECT_FAULT: fault } });
    const status = await app.waitForExit(30_000);
    const mapped = await maps.stop();
    await app.closed;

    expect(status, app.describe()).toEqual({ code: 101, signal: null });
    expect(app.stderrLines, "stderr").toHaveLength(1);
    expect(app.stderrLines[0]).toMatch(line);
    expect(mapped, "windows mapped before the process ended").toEqual([]);
  });
});
