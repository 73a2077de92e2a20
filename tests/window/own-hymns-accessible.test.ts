import { describe, expect, it } from "vitest";
import { productPath, repoRoot } from "./support/app";
import { useDesktopSession, type DesktopSession } from "./support/desktop-session";
import { writeOwnHymns } from "./support/own-hymn-files";
import { waitFor } from "./support/wait";

const AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher";
// Debian's own Python: its gi holds the Atspi bindings, which a Python from elsewhere lacks.
const SYSTEM_PYTHON = "/usr/bin/python3";
const ROWS = `${repoRoot}/tests/window/accessible-rows.py`;

const OWN_HYMNS = 5000;
const TOTAL = 193 + OWN_HYMNS;

/** A row (or the search field) as the accessibility tree has it. */
interface Read {
  role: string;
  name: string;
  posinset: string | null;
  setsize: string | null;
  focused: boolean;
}

const read = async <T>(session: DesktopSession, ...args: string[]): Promise<T> => JSON.parse(await session.x11.run(SYSTEM_PYTHON, [ROWS, ...args])) as T;
const key = (session: DesktopSession, name: string) => session.x11.run("xdotool", ["key", "--clearmodifiers", name]);

describe("a library of thousands of own hymns read through the accessibility tree", () => {
  const desktop = useDesktopSession();

  it("names the focused row with its place among the 5,193 and their number, at the first, in the middle and at the last", async () => {
    const session = await desktop();
    writeOwnHymns(session.dataHome, OWN_HYMNS);
    // The session keeps GTK's accessibility bridge off for the other tests; this one reads it.
    delete session.env.NO_AT_BRIDGE;
    session.launch(AT_SPI_BUS_LAUNCHER, { args: ["--launch-immediately"] });
    const app = session.launch(productPath);
    await session.x11.waitForWindows(1, app);

    const rows = await waitFor(
      "the rows of the whole list, each with its place",
      async () => {
        // The tree is not there yet while the window's page starts: asked again.
        const found = (await read<Read[] | null>(session, "rows").catch(() => null)) ?? [];
        return found.some((row) => row.setsize === String(TOTAL)) ? found : undefined;
      },
      { timeoutMs: 60_000, intervalMs: 500 },
    );
    // Drawn as a window of the list: the first rows, named, and not thousands of them.
    expect(rows.length).toBeLessThan(200);
    expect(rows[0]).toMatchObject({ posinset: "1", setsize: String(TOTAL) });
    expect(rows.every((row) => row.name !== "")).toBe(true);

    /** The focused row once it is the one at `place`. */
    const focusedAt = (place: number) =>
      waitFor(`the focus on row ${place}`, async () => {
        const focused = await read<Read | null>(session, "focused");
        return focused?.posinset === String(place) ? focused : undefined;
      }, { timeoutMs: 20_000, intervalMs: 200 });

    // The first: ↓ from the search field.
    expect(await read<boolean>(session, "focus-search")).toBe(true);
    await key(session, "Down");
    const first = await focusedAt(1);
    expect(first).toMatchObject({ role: "push button", setsize: String(TOTAL) });
    expect(first.name).toMatch(/^1 /);

    // The last: End, far past the rows drawn.
    await key(session, "End");
    const last = await focusedAt(TOTAL);
    expect(last.setsize).toBe(String(TOTAL));
    expect(last.name).not.toBe("");

    // The middle: the list scrolled there with the wheel, as a mouse does, draws its rows, and
    // the screen reader puts the focus on one of them.
    const middle = Math.ceil(TOTAL / 2);
    await key(session, "Home");
    await focusedAt(1);
    const geometry = await session.x11.run("xdotool", ["search", "--onlyvisible", "--classname", "^orvanel$", "getwindowgeometry", "--shell"]);
    const at = (name: string) => Number(new RegExp(`^${name}=(\\d+)`, "m").exec(geometry)?.[1] ?? 0);
    // Over the list: the sidebar's 240 px, and a third of the way down the window.
    await session.x11.run("xdotool", ["mousemove", String(at("X") + 240 + 100), String(at("Y") + Math.round(at("HEIGHT") / 3))]);
    const drawnMiddle = await waitFor(
      "the middle rows drawn",
      async () => {
        const found = (await read<Read[] | null>(session, "rows")) ?? [];
        const places = found.map((row) => Number(row.posinset)).filter((place) => place > 0);
        if (places.includes(middle)) return found;
        if (places.length === 0) return undefined;
        // Down or up towards the middle, a wheel step scrolling a row and a half or so.
        const centre = (Math.min(...places) + Math.max(...places)) / 2;
        const steps = Math.max(1, Math.min(200, Math.round(Math.abs(middle - centre) / 1.5)));
        await session.x11.run("xdotool", ["click", "--repeat", String(steps), "--delay", "1", centre < middle ? "5" : "4"]);
        return undefined;
      },
      { timeoutMs: 120_000, intervalMs: 100 },
    );
    expect(drawnMiddle.every((row) => row.name !== "" && row.setsize === String(TOTAL))).toBe(true);
    expect(drawnMiddle.some((row) => row.posinset === "1")).toBe(false);
    expect(await read<boolean>(session, "focus", String(middle))).toBe(true);
    const centre = await focusedAt(middle);
    expect(centre).toMatchObject({ role: "push button", setsize: String(TOTAL) });
    expect(centre.name).not.toBe("");
    // ↓ goes on from there.
    await key(session, "Down");
    expect((await focusedAt(middle + 1)).name).not.toBe(centre.name);
  });
});
