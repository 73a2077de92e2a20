import { describe, expect, it } from "vitest";
import { parseHeading, type Heading } from "./headings";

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
    ["Tag", { kind: "tag", label: "Tag", rest: "" }],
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
  ])("%j", (line, heading) => {
    expect(parseHeading(line)).toEqual(heading);
  });
});
