import { describe, expect, it } from "vitest";
import { readChordPro } from "./chordpro.ts";
import type { SongPart } from "./song.ts";

const part = (kind: SongPart["kind"], label: string, ...lines: string[]): SongPart => ({ kind, label, lines });

describe("readChordPro, the parts of a song", () => {
  it.each<[string, string, SongPart[], string[]]>([
    [
      "a chorus directive right after the verse, without a blank line",
      "{t: A}\n[G]Linha um\n{soc}\n[C]Coro um\n{eoc}\nLinha dois\n",
      [part("verse", "", "Linha um"), part("chorus", "", "Coro um"), part("verse", "", "Linha dois")],
      [],
    ],
    [
      "parts named by comments and by label lines inside one paragraph; other comments are notes",
      "{t: A}\n{c: Verse 1}\nUm\n{comment: Refrão}\nDois\nPonte:\nTrês\n{c: Repetir duas vezes}\nQuatro\n",
      [part("verse", "Verse 1", "Um"), part("chorus", "Refrão", "Dois"), part("bridge", "Ponte", "Três", "Quatro")],
      ["1 comment left out"],
    ],
    [
      "a part directive is known by its label; grids and chord lines are left out",
      "{t: A}\n{start_of_part: Ponte}\nSempre\n{end_of_part}\n{start_of_grid}\n| G . . . |\n{end_of_grid}\n[G] [D]\n",
      [part("bridge", "Ponte", "Sempre")],
      ["1 line of chords only left out", "1 tablature or notation part left out"],
    ],
    [
      "ChordPro 6's label attribute, and a blank line inside a section",
      '{start_of_verse label="Verso 2"}\nUm\n\nDois\n{end_of_verse}\n{start_of_chorus: label="Coro" x="1"}\nTrês\n{eoc}\n',
      [part("verse", "Verso 2", "Um"), part("verse", "", "Dois"), part("chorus", "Coro", "Três")],
      [],
    ],
  ])("%s", (_, text, parts, problems) => {
    const [song, ...others] = readChordPro(text);
    expect(others).toEqual([]);
    expect(song?.parts).toEqual(parts);
    expect(song?.problems).toEqual(problems);
  });

  it("reads songbooks and entries in pairs, standard and home-made spellings alike", () => {
    const [song] = readChordPro("{t: A}\n{meta: songbook Harpa}\n{meta: entry 7}\n{songbook: Cantor}\nUm\n");
    expect(song?.songbooks).toEqual([
      { name: "Harpa", entry: "7" },
      { name: "Cantor", entry: "" },
    ]);
    expect(song?.reference).toBe("7 - Harpa; Cantor");
  });

  it("ignores a {new_song} at either end of a file", () => {
    expect(readChordPro("{new_song}\n{t: A}\nUm\n{new_song}\n\n").map((song) => song.title)).toEqual(["A"]);
  });

  it("says so when {chorus} comes before any chorus, and leaves the CCLI number out unless it is one", () => {
    const [song] = readChordPro("{t: A}\n{ccli: CCLI 123}\n{chorus}\nUm\n");
    expect(song?.ccli).toBe("");
    expect(song?.problems).toEqual(['the CCLI number "CCLI 123" is no number: left out', "{chorus} before any chorus: left out"]);
  });
});
