import { describe, expect, it } from "vitest";
import { isChordLine, parsePlainText } from "./plain-text";

describe("isChordLine", () => {
  it.each<[string, boolean]>([
    ["G  D/F#  Em7  C", true],
    ["| C | Am | F | G |", true],
    ["Do  Re  Mi", true],
    ["G   C   (2x)", true],
    ["(2x)", false],
    ["Em Deus confio", false],
    ["Amém", false],
    ["Eu", false],
    ["Santo, santo, santo", false],
    ["Ré  Lá  Sol", false],
  ])("%j: %s", (line, expected) => {
    expect(isChordLine(line)).toBe(expected);
  });
});

describe("parsePlainText", () => {
  it("takes the first line that is not blank as the title and a chorus label's stanza as the chorus", () => {
    const song = parsePlainText("\n\n  Meu hino  \nprimeira linha\n\n[Chorus]\nCoro um\n   \nCORO: inline\n");
    expect(song.title).toBe("Meu hino");
    expect(song.sections).toEqual([
      { kind: "verse", label: "", lines: ["primeira linha"] },
      { kind: "chorus", label: "Chorus", lines: ["Coro um"] },
      { kind: "chorus", label: "CORO", lines: ["inline"] },
    ]);
  });

  it("starts a part at a label line even without a blank line before it", () => {
    const song = parsePlainText("Hino\nVerso 1\nlinha um\nlinha dois\nCoro\ncoro um\n2.\nlinha três\n");
    expect(song.sections).toEqual([
      { kind: "verse", label: "Verso 1", lines: ["linha um", "linha dois"] },
      { kind: "chorus", label: "Coro", lines: ["coro um"] },
      { kind: "verse", label: "2", lines: ["linha três"] },
    ]);
  });

  it("reads an empty file as a song without title or words", () => {
    expect(parsePlainText("")).toEqual({ title: "", songbooks: [], sections: [], problems: [] });
  });
});
