// Files the readers did not write for themselves: the host's own OpenLyrics writer (the export),
// the same file as other XML writers put it, and the ChordPro project's examples
// (fixtures/README.md says where each comes from).
import { readdirSync, readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import type { OwnHymn } from "../ui/catalogue/own.ts";
import { readSongFile, type Song } from "./index.ts";

const fixture = (path: string): Uint8Array => readFileSync(new URL(`fixtures/${path}`, import.meta.url));

function onlySong(path: string): Song {
  const reading = readSongFile(path, fixture(path));
  if ("refused" in reading) throw new Error(`${path} refused: ${reading.detail}`);
  expect(reading.songs).toHaveLength(1);
  return reading.songs[0]!;
}

/** The song as an own hymn has it: labels are the parts' names, the order written out. */
function asOwnHymn(song: Song): OwnHymn {
  const { identity, title, otherTitles, code, reference, authors, copyright, ccli } = song;
  return {
    identity,
    title,
    otherTitles,
    code,
    reference,
    parts: song.parts.map(({ kind, label, lines }) => ({ kind, name: label, lines })),
    order: song.order.map((index) => song.parts[index]!.label.toUpperCase()).join(" "),
    authors,
    copyright,
    ccli,
  };
}

describe("an own hymn exported by the host and imported again", () => {
  // The .json beside each file is the hymn as the host hands it to the page after reading that
  // file back; the host's tests write both (tests/host/openlyrics_test.cpp).
  it.each(["castelo-forte", "um-verso"])("%s is the same hymn over every field", (name) => {
    const song = onlySong(`host/${name}.xml`);
    const hymn = JSON.parse(readFileSync(new URL(`fixtures/host/${name}.json`, import.meta.url), "utf8")) as OwnHymn;
    expect(asOwnHymn(song)).toEqual(hymn);
  });

  // Every file there, as the host's own test reads every one (tests/host/openlyrics_test.cpp),
  // against the same .json: castelo-forte.utf16.xml is a copy of host/castelo-forte.xml.
  const otherWriters = readdirSync(new URL("fixtures/other-writers/", import.meta.url)).sort();
  it("other-writers/ holds the copies both readers are checked on", () => {
    expect(otherWriters).toEqual(["castelo-forte.c14n.xml", "castelo-forte.etree.xml", "castelo-forte.utf16.xml"]);
  });
  it.each(otherWriters)("%s, the same file as another XML writer puts it, is the same hymn", (name) => {
    const stem = name.slice(0, name.indexOf("."));
    const hymn = JSON.parse(readFileSync(new URL(`fixtures/host/${stem}.json`, import.meta.url), "utf8")) as OwnHymn;
    expect(asOwnHymn(onlySong(`other-writers/${name}`))).toEqual(hymn);
  });

  it("gives the other songbooks apart, and reports the notes left out", () => {
    const song = onlySong("host/castelo-forte.xml");
    expect(song.songbooks).toEqual([
      { name: "Harpa Cristã", entry: "581" },
      { name: "Sem número", entry: "" },
    ]);
    expect(song.problems).toEqual(["2 comments left out"]);
  });
});

describe("the ChordPro project's examples", () => {
  it.each<[string, Partial<Song>]>([
    [
      "swinglow.cho",
      {
        title: "Swing Low Sweet Chariot",
        otherTitles: ["Traditional"],
        parts: [
          {
            kind: "chorus",
            label: "",
            lines: [
              "Swing low, sweet chariot,",
              "Comin’ for to carry me home.",
              "Swing low, sweet chariot,",
              "Comin’ for to carry me home.",
            ],
          },
          {
            kind: "verse",
            label: "",
            lines: [
              "I looked over Jordan, and what did I see,",
              "Comin’ for to carry me home.",
              "A band of angels comin’ after me,",
              "Comin’ for to carry me home.",
            ],
          },
        ],
        order: [0, 1, 0],
      },
    ],
    [
      "mollymalone.cho",
      {
        title: "Molly Malone",
        parts: [
          {
            kind: "verse",
            label: "",
            lines: [
              "She was a fish monger",
              "but sure, 'twas no wonder",
              "For so were her father and mother before",
              "They both wheeled their barrows",
              "through streets broad and narrow",
              "Crying “Cockles and Mussels, alive alive-o”",
            ],
          },
          {
            kind: "verse",
            label: "",
            lines: [
              "She died of the fever,",
              "and nothing could save her",
              "And that was the end of sweet Molly Malone",
              "But her ghost wheels a barrow",
              "through streets broad and narrow",
              "Crying “Cockles and Mussels, alive alive-o”",
            ],
          },
        ],
        problems: ["1 tablature or notation part left out"],
      },
    ],
    [
      "html5_section_labels.cho",
      {
        title: "Section Labels",
        parts: [
          { kind: "verse", label: "Verse 1", lines: ["Verse line"] },
          { kind: "chorus", label: "Chorus", lines: ["Chorus line"] },
        ],
        order: [],
      },
    ],
    [
      "html5_rechorus.cho",
      {
        parts: [
          { kind: "chorus", label: "", lines: ["Chorus line one"] },
          { kind: "verse", label: "", lines: ["Verse line"] },
        ],
        order: [0, 1, 0],
      },
    ],
  ])("%s", (name, expected) => {
    expect(onlySong(`chordpro-project/${name}`)).toMatchObject(expected);
  });
});
