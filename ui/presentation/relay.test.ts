import { describe, expect, it } from "vitest";
import { deriveHymn } from "../catalogue/records";
import { LIMITS } from "../host/bridge";
import { relayLive, relayOrder, relayedFit } from "./relay";
import { openPlace, step } from "./step";

const hymn = deriveHymn({ id: 7, title: "Ó ".repeat(150), reference: "", verses: ["Um\\nDois", `${"é".repeat(600)}`], chorus: "Coro aqui" });

describe("what the remote is told", () => {
  it("names the live slide and the one → brings, the chorus added after the last verse included", () => {
    const first = openPlace(hymn);
    expect(relayLive(first, step(first, { type: "next" }), false)).toMatchObject({
      hymnId: 7,
      number: "7",
      label: "Verso 1",
      lines: ["Um", "Dois"],
      black: false,
      next: { label: "Coro", lines: ["Coro aqui"] },
    });
    const last = step(first, { type: "verse", number: 2 });
    expect(relayLive(last, step(last, { type: "next" }), true)).toMatchObject({ label: "Verso 2", black: true, next: null });
    const added = step(last, { type: "chorus" });
    expect(relayLive(added, step(added, { type: "next" }), false)).toMatchObject({ label: "Coro", lines: ["Coro aqui"], next: null });
  });

  it("cuts texts to the host's limits, counting characters as the host does", () => {
    const last = step(openPlace(hymn), { type: "verse", number: 2 });
    const live = relayLive(last, last, false);
    expect([...live.title]).toHaveLength(200);
    expect(live.lines[0]).toBe("é".repeat(500));
    const order = relayOrder(Array.from({ length: 250 }, () => hymn));
    expect(order).toHaveLength(200);
    expect([...order[0]!.title]).toHaveLength(200);
  });

  it("carries the whole hymn as presented, for the stream's one size: each line once, and its tallest slide", () => {
    const sung = deriveHymn({ id: 9, title: "Aleluia", reference: "", verses: ["Um\\nDois\\nTrês", "Quatro"], chorus: "Coro\\nDois" });
    const first = openPlace(sung);
    const fit = relayLive(first, step(first, { type: "next" }), false).fit;
    expect(fit).toEqual({ lines: ["Um", "Dois", "Três", "Coro", "Quatro"], rows: 3 });
    // The same on every slide of the hymn.
    const last = step(first, { type: "verse", number: 2 });
    expect(relayLive(last, last, false).fit).toEqual(fit);
  });

  it("keeps a hymn's longest lines past what the host takes, cut as the slides are", () => {
    // 120 lines of 1 to 120 characters, and one of 600, in two verses.
    const lines = Array.from({ length: LIMITS.remoteFitLines + 20 }, (_, i) => "x".repeat(i + 1));
    const fit = relayedFit([
      { type: "verse", number: 1, lines: lines.slice(0, 60) },
      { type: "verse", number: 2, lines: [...lines.slice(60), "é".repeat(600)] },
    ]);
    expect(fit.lines).toHaveLength(LIMITS.remoteFitLines);
    expect(fit.lines[0]).toBe("é".repeat(LIMITS.remoteLineChars));
    expect(fit.lines.at(-1)).toBe("x".repeat(22));
    expect(fit.rows).toBe(61);
    // A slide's lines past what the host takes are never relayed, nor fitted by.
    expect(relayedFit([{ type: "verse", number: 1, lines: lines.slice(0, 110) }]).rows).toBe(LIMITS.remoteLines);
  });
});
