import { describe, expect, it } from "vitest";
import { testHostPath, useDesktopSession } from "./harness";

describe("a failure during start-up", () => {
  const desktop = useDesktopSession();

  it.each([
    { fault: "thread", line: /^unable to create thread with 8MiB stack: \S/, windowless: true },
    { fault: "context", line: /generated application context.*fail|fail.*generated application context/i, windowless: true },
    { fault: "run", line: /^error while running Orvanel: \S/, windowless: false },
  ])("of $fault ends the process with status 101 after one line on stderr", async ({ fault, line, windowless }) => {
    const session = desktop();
    const maps = await session.watchMaps();
    const app = session.launch(testHostPath, { env: { ORVANEL_INJECT_FAULT: fault } });
    const status = await app.waitForExit(30_000);
    const mapped = await maps.stop();
    await app.closed;

    expect(status, app.describe()).toEqual({ code: 101, signal: null });
    const lines = app.stderr.split("\n").filter((text) => text.trim() !== "");
    expect(lines, "stderr").toHaveLength(1);
    expect(lines[0]).toMatch(line);
    if (windowless) expect(mapped, "windows mapped before the process ended").toEqual([]);
  });
});
