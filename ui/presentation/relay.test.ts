import { describe, expect, it } from "vitest";
import { deriveHymn } from "../catalogue/records";
import { relayLive, relayOrder } from "./relay";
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
});
