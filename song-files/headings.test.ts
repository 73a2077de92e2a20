import { describe, expect, it } from "vitest";
import { parseHeading, type Heading } from "./headings.ts";

describe("parseHeading", () => {
  it.each<[string, Heading | undefined]>([
    ["Coro", { kind: "chorus", label: "Coro", rest: "" }],
    ["REFRÃO:", { kind: "chorus", label: "REFRÃO", rest: "" }],
    ["Refrao 2", { kind: "chorus", label: "Refrao 2", rest: "" }],
    ["[Chorus]", { kind: "chorus", label: "Chorus", rest: "" }],
    ["(Estribilho)", { kind: "chorus", label: "Estribilho", rest: "" }],
    ["Coro: Aleluia, aleluia", { kind: "chorus", label: "Coro", rest: "Aleluia, aleluia" }],
    ["Verso 1:", { kind: "verse", label: "Verso 1", rest: "" }],
    ["Verse II", { kind: "verse", label: "Verse II", rest: "" }],
    ["2.", { kind: "verse", label: "2", rest: "" }],
    ["3)", { kind: "verse", label: "3", rest: "" }],
    ["Ponte", { kind: "bridge", label: "Ponte", rest: "" }],
    ["Pré-coro", { kind: "pre-chorus", label: "Pré-coro", rest: "" }],
    ["Pre Chorus:", { kind: "pre-chorus", label: "Pre Chorus", rest: "" }],
    ["Tag", { kind: "ending", label: "Tag", rest: "" }],
    ["Intro", { kind: "other", label: "Intro", rest: "" }],
    // Lines that merely begin with such a word are words to sing.
    ["Coro de anjos a cantar", undefined],
    ["Final de tarde, vem Senhor", undefined],
    ["Refrão (2x)", { kind: "chorus", label: "Refrão", rest: "" }],
    ["Coro bis:", { kind: "chorus", label: "Coro", rest: "" }],
    ["Aleluia (2x)", undefined],
    ["Ó Pai", undefined],
    ["1. Castelo forte", undefined],
    ["", undefined],
    // Runs of blank space count as one; a heading word is short, so a long line is no heading.
    ["Coro \t  2  :", { kind: "chorus", label: "Coro 2", rest: "" }],
  ])("%j", (line, heading) => {
    expect(parseHeading(line)).toEqual(heading);
  });

  it("looks at a long line in time proportional to it", () => {
    const words = "a ".repeat(100_000);
    expect(parseHeading(`Coro${" ".repeat(100_000)}de anjos`)).toBeUndefined();
    expect(parseHeading(`Coro ${"de anjos ".repeat(100_000)}`)).toBeUndefined();
    expect(parseHeading(`Coro${" \t".repeat(100_000)}2:`)).toEqual({ kind: "chorus", label: "Coro 2", rest: "" });
    expect(parseHeading(`Verso 1: ${words}`)).toEqual({ kind: "verse", label: "Verso 1", rest: words.trim() });
  });
});
