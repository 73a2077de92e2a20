import { describe, expect, it } from "vitest";
import { parseChordPro } from "./chordpro";
import type { Section } from "./song";

const part = (kind: Section["kind"], label: string, ...lines: string[]): Section => ({ kind, label, lines });

describe("parseChordPro, the parts of a song", () => {
  it.each<[string, string, Section[], string[]]>([
    [
      "a chorus directive right after the verse, without a blank line",
      "{t: A}\n[G]Linha um\n{soc}\n[C]Coro um\n{eoc}\nLinha dois\n",
      [part("verse", "", "Linha um"), part("chorus", "", "Coro um"), part("verse", "", "Linha dois")],
      [],
    ],
    [
      "parts named by comments and by label lines inside one paragraph",
      "{t: A}\n{c: Verse 1}\nUm\n{comment: Refrão}\nDois\nPonte:\nTrês\n{c: Repetir duas vezes}\nQuatro\n",
      [part("verse", "Verse 1", "Um"), part("chorus", "Refrão", "Dois"), part("bridge", "Ponte", "Três", "Quatro")],
      [],
    ],
    [
      "a part directive is known by its label; grids and chord lines are left out",
      "{t: A}\n{start_of_part: Ponte}\nSempre\n{end_of_part}\n{start_of_grid}\n| G . . . |\n{end_of_grid}\n[G] [D]\n",
      [part("bridge", "Ponte", "Sempre")],
      ["a grid section left out", "1 line of chords only left out"],
    ],
  ])("%s", (_, text, sections, problems) => {
    const [song, ...others] = parseChordPro(text);
    expect(others).toEqual([]);
    expect(song?.sections).toEqual(sections);
    expect(song?.problems).toEqual(problems);
  });

  it("reads songbooks and entries in pairs, standard and home-made spellings alike", () => {
    const [song] = parseChordPro("{t: A}\n{meta: songbook Harpa}\n{meta: entry 7}\n{songbook: Cantor}\nUm\n");
    expect(song?.songbooks).toEqual([
      { name: "Harpa", entry: "7" },
      { name: "Cantor", entry: "" },
    ]);
  });

  it("ignores a {new_song} at the end of a file", () => {
    expect(parseChordPro("{t: A}\nUm\n{new_song}\n\n").map((song) => song.title)).toEqual(["A"]);
  });
});
