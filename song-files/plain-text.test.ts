import { describe, expect, it } from "vitest";
import { readPlainText } from "./plain-text.ts";

describe("readPlainText", () => {
  it("takes the first line that is not blank as the title and a chorus label's stanza as the chorus", () => {
    const song = readPlainText("\n\n  Meu hino  \nprimeira linha\n\n[Chorus]\nCoro um\n   \nCORO: inline\n");
    expect(song.title).toBe("Meu hino");
    expect(song.parts).toEqual([
      { kind: "verse", label: "", lines: ["primeira linha"] },
      { kind: "chorus", label: "Chorus", lines: ["Coro um"] },
      { kind: "chorus", label: "CORO", lines: ["inline"] },
    ]);
  });

  it("starts a part at a label line even without a blank line before it", () => {
    const song = readPlainText("Hino\nVerso 1\nlinha um\nlinha dois\nCoro\ncoro um\n2.\nlinha três\n");
    expect(song.parts).toEqual([
      { kind: "verse", label: "Verso 1", lines: ["linha um", "linha dois"] },
      { kind: "chorus", label: "Coro", lines: ["coro um"] },
      { kind: "verse", label: "2", lines: ["linha três"] },
    ]);
  });

  it("leaves tablature out", () => {
    const song = readPlainText("Hino\n\ne|--0--2--|\nB|--1--3--|\nLinha\n");
    expect(song.parts).toEqual([{ kind: "verse", label: "", lines: ["Linha"] }]);
    expect(song.problems).toEqual(["2 lines of tablature left out"]);
  });
});
