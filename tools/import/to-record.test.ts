import { describe, expect, it } from "vitest";
import { LINE_SEPARATOR } from "../../corpus-form/record";
import type { Song, SongPart } from "../../song-files/index.ts";
import { numberSongs, toRecord, type SongToNumber } from "./to-record";

const verse = (label: string, ...lines: string[]): SongPart => ({ kind: "verse", label, lines });
const chorus = (label: string, ...lines: string[]): SongPart => ({ kind: "chorus", label, lines });

function song(parts: SongPart[], fields: Partial<Song> = {}): Song {
  return {
    identity: "",
    title: "Hino",
    otherTitles: [],
    code: "",
    reference: "",
    songbooks: [],
    parts,
    order: [],
    authors: [],
    copyright: "",
    ccli: "",
    problems: [],
    ...fields,
  };
}

describe("toRecord", () => {
  it.each<[string, Song, { verses: string[]; chorus: string }, string[]]>([
    [
      "a chorus written out after every verse is the one chorus",
      song([verse("", "A1", "A2"), chorus("Coro", "C1"), verse("", "B1"), chorus("Coro", "C1")]),
      { verses: [`A1${LINE_SEPARATOR}A2`, "B1"], chorus: "C1" },
      [],
    ],
    [
      "a different chorus, a pre-chorus and an unnamed part become verses in their place",
      song([
        verse("", "A"),
        { kind: "pre-chorus", label: "p1", lines: ["P"] },
        chorus("", "C1"),
        chorus("c2", "C2"),
        { kind: "ending", label: "", lines: ["O"] },
      ]),
      { verses: ["A", "P", "C2", "O"], chorus: "C1" },
      [
        'the pre-chorus "p1" kept as verse 2',
        'a second, different chorus "c2" kept as verse 3',
        "an ending kept as verse 4",
      ],
    ],
    [
      "the singing order sings each part once, at its first place; a part it leaves out comes last",
      song([verse("v1", "A"), chorus("c", "C"), verse("v2", "B"), verse("v3", "D")], { order: [2, 1, 0, 1, 2] }),
      { verses: ["B", "A", "D"], chorus: "C" },
      ['the part "v3" the verse order leaves out kept at the end'],
    ],
    [
      "a lyric holding a backslash and n stays one line",
      song([verse("", "C:\\nada", "dois")]),
      { verses: [`C:\\\u2060nada${LINE_SEPARATOR}dois`], chorus: "" },
      ['a line holds a backslash before "n": a word joiner (U+2060) put between them, so that the corpus does not break the line there'],
    ],
    [
      "what the corpus has no place for is named",
      song([verse("", "A")], { otherTitles: ["Outro"], authors: ["Eu"], copyright: "©", ccli: "1" }),
      { verses: ["A"], chorus: "" },
      ['other titles left out: "Outro"', "left out, as the corpus has no place for it: the author, the copyright, the CCLI number"],
    ],
    [
      "empty parts leave no empty verse",
      song([verse("v1"), verse("v2", "B")]),
      { verses: ["B"], chorus: "" },
      [],
    ],
    [
      "a song that is only a chorus sings it as its verse",
      song([chorus("", "C")]),
      { verses: ["C"], chorus: "" },
      ["no verse: the chorus kept as verse 1"],
    ],
    ["a song without words is kept, and named", song([]), { verses: [], chorus: "" }, ["no lyrics"]],
  ])("%s", (_, input, expected, problems) => {
    const converted = toRecord(input, "ficheiro");
    expect({ verses: converted.record.verses, chorus: converted.record.chorus }).toEqual(expected);
    expect(converted.problems).toEqual(problems);
  });

  it.each<[string, Partial<Song>, string]>([
    ["the first songbook's entry", { songbooks: [{ name: "Hinário", entry: "42" }] }, "42"],
    ["a book without entry", { songbooks: [{ name: "Hinário", entry: "" }] }, ""],
    ["the song's own code before any songbook", { code: "S12", songbooks: [{ name: "Hinário", entry: "42" }] }, "S12"],
    ["nothing", {}, ""],
  ])("the number from %s", (_, fields, entry) => {
    expect(toRecord(song([verse("", "A")], fields), "ficheiro").entry).toBe(entry);
  });

  it("puts the file name in place of a missing title, and says so after the reader's problems", () => {
    const converted = toRecord(song([verse("", "A")], { title: "  ", problems: ["from the reader"] }), "castelo");
    expect(converted.record.title).toBe("castelo");
    expect(converted.problems).toEqual(["from the reader", 'no title: the file name "castelo" is used']);
  });
});

describe("numberSongs", () => {
  const named = (title: string, entry: string): SongToNumber => ({ title, entry, name: `"${title}"` });

  it.each<[string, SongToNumber[], number[], string[]]>([
    [
      "distinct whole entries are the ids",
      [named("B", "12"), named("A", "007"), named("C", "3")],
      [12, 7, 3],
      [],
    ],
    [
      "a shared entry numbers all by title",
      [named("Bendito", "5"), named("Águas", "5"), named("Cristo", "6")],
      [2, 1, 3],
      ['"Águas": the entry 5 is also that of "Bendito"', "the songs are numbered 1 to 3 by title, as not every song has a distinct whole entry number"],
    ],
    [
      "a missing or not whole entry numbers all by title, numbers in titles in their order",
      [named("Hino 10", "1"), named("Hino 9", ""), named("Hino 2", "2b"), named("Hino 1", "0")],
      [4, 3, 2, 1],
      [
        '"Hino 9": no songbook entry number',
        '"Hino 2": the entry "2b" is not a whole number',
        '"Hino 1": the entry "0" is not a whole number',
        "the songs are numbered 1 to 4 by title, as not every song has a distinct whole entry number",
      ],
    ],
    [
      "no entry at all needs no line per song; equal titles keep their order",
      [named("Sol", ""), named("sol", ""), named("Lua", "")],
      [2, 3, 1],
      ["the songs are numbered 1 to 3 by title, as not every song has a distinct whole entry number"],
    ],
  ])("%s", (_, songs, ids, problems) => {
    expect(numberSongs(songs)).toEqual({ ids, problems });
  });
});
