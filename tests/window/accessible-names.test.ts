import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { deriveHymns, parseCorpus } from "../../ui/catalogue/records";
import { productPath, repoRoot } from "./support/app";
import { useDesktopSession } from "./support/desktop-session";
import { waitFor } from "./support/wait";

/** The name a screen reader gives each row of the library's list: its texts, as the row shows them. */
const rowNames = deriveHymns(parseCorpus(readFileSync(`${repoRoot}/data/hymns.json`, "utf8"))).map((hymn) =>
  `${hymn.number} ${hymn.title} ${hymn.category}`.replace(/\s+/g, " ").trim(),
);

const AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher";
// Debian's own Python: its gi holds the Atspi bindings, which a Python from elsewhere lacks.
const SYSTEM_PYTHON = "/usr/bin/python3";
const READER = `${repoRoot}/tests/window/accessible-buttons.py`;

describe("the library window read through the accessibility tree", () => {
  const desktop = useDesktopSession();

  it("names every row of the hymn list, on screen or not", async () => {
    const session = await desktop();
    // The session keeps GTK's accessibility bridge off for the other tests; this one reads it.
    delete session.env.NO_AT_BRIDGE;
    session.launch(AT_SPI_BUS_LAUNCHER, { args: ["--launch-immediately"] });
    const app = session.launch(productPath);
    await session.x11.waitForWindows(1, app);

    let seen: { apps: string[]; buttons: string[] | null } = { apps: [], buttons: null };
    const buttons = await waitFor(
      "the 193 rows among the window's buttons",
      async () => {
        seen = JSON.parse(await session.x11.run(SYSTEM_PYTHON, [READER])) as typeof seen;
        const found = seen.buttons ?? [];
        // Rows drawn after the first frame, and their text, arrive a little later than the window.
        return found.filter((name) => /^\d+ /.test(name) || name === "").length >= rowNames.length ? found : undefined;
      },
      { timeoutMs: 60_000, intervalMs: 500, lastSeen: () => `applications ${JSON.stringify(seen.apps)}, ${seen.buttons?.length ?? "no"} buttons` },
    );

    expect(buttons.filter((name) => name === ""), "buttons without a name").toEqual([]);
    expect(buttons.filter((name) => /^\d+ /.test(name))).toEqual(rowNames);
  });
});
