import { describe, expect, it } from "vitest";
import { isChordLine, isTablatureLine, withoutInlineChords } from "./chords.ts";

describe("isChordLine", () => {
  it.each<[string, boolean]>([
    ["G  D/F#  Em7  C", true],
    ["| C | Am | F | G |", true],
    ["Bbmaj7 Csus4 G(add9) A7+ F#m7b5", true],
    ["G   C   (2x)", true],
    ["N.C.  G  D", true],
    ["(2x)", false],
    ["Em Deus confio", false],
    ["Amém", false],
    ["Eu", false],
    ["A", true],
    ["Santo, santo, santo", false],
    ["Do  Re  Mi7  Sol/Si", true],
    ["Ré  Lá  Sol", false],
    ["", false],
  ])("%j: %s", (line, expected) => {
    expect(isChordLine(line)).toBe(expected);
  });

  it("looks at a line of any length once", () => {
    expect(isChordLine("G ".repeat(500_000))).toBe(true);
    expect(isChordLine(`${"G ".repeat(500_000)}amor`)).toBe(false);
    expect(isChordLine("G".repeat(1_000_000))).toBe(false);
  });
});

describe("isTablatureLine", () => {
  it.each<[string, boolean]>([
    ["e|--3--2--0--|", true],
    ["B|-----3p2----|", true],
    ["|---0---|", true],
    ["e| aleluia", false],
    ["Coro", false],
  ])("%j: %s", (line, expected) => {
    expect(isTablatureLine(line)).toBe(expected);
  });
});

describe("withoutInlineChords", () => {
  it.each<[string, boolean, string, number]>([
    ["Cas[G]telo [D/F#]forte", true, "Castelo forte", 2],
    ["[*riff] Aleluia", true, " Aleluia", 1],
    ["[Coro] Cas[G]telo", false, "[Coro] Castelo", 1],
    ["Até [G", true, "Até ", 1],
    ["Até [G", false, "Até [G", 0],
    ["sem acordes", true, "sem acordes", 0],
  ])("%j (every bracket a chord: %s)", (line, all, text, chords) => {
    expect(withoutInlineChords(line, all)).toEqual({ text, chords });
  });
});
