/**
 * A folder of another program's song files, made up, for importing: OpenLyrics, ChordPro (several
 * songs a file, after {new_song}, once there are more songs than FOLDER_FILES) and plain text,
 * with chords, choruses and headings, every song with a title and a first line of its own so that
 * none is held back as a duplicate. The same count gives the same folder.
 */
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";

/**
 * The most files a folder holds. The host reads up to 5,000 in one choice (core/chosen_files.hpp);
 * the folder keeps to 500, the bound when the import's figures in docs/design.md were measured, so
 * that `npm run bench:import` goes on measuring the same folder.
 */
export const FOLDER_FILES = 500;

const VERSES = [
  ["Senhor, a Tua luz", "desceu sobre a terra", "e o mundo despertou"],
  ["Ó vem, Espírito", "enche esta casa", "de paz e de louvor"],
  ["Cantemos ao Rei", "que reina para sempre", "com voz de gratidão"],
  ["No vale e no monte", "a Tua mão me guia", "e nada temerei"],
];
const CHORUS = ["Aleluia, aleluia", "ao Deus que nos salvou"];
const CHORDS = ["G", "C", "D", "Em", "Am", "D/F#"];

interface MadeSong {
  readonly title: string;
  readonly verses: string[][];
}

function madeSong(i: number): MadeSong {
  const verses = [0, 1, 2].map((v) => VERSES[(i + v) % VERSES.length]!.map((line, l) => (v === 0 && l === 0 ? `${line}, canção ${i + 1}` : line)));
  return { title: `Canção importada ${i + 1}`, verses };
}

const escape = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");

function openLyrics(song: MadeSong): string {
  const verses = song.verses.map((lines, v) => `<verse name="v${v + 1}"><lines>${lines.map(escape).join("<br/>")}</lines></verse>`).join("\n    ");
  return `<?xml version="1.0" encoding="UTF-8"?>
<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9">
  <properties><titles><title>${escape(song.title)}</title></titles><authors><author>Coro da Igreja</author></authors><verseOrder>v1 c v2 c v3 c</verseOrder></properties>
  <lyrics>
    ${verses}
    <verse name="c"><lines>${CHORUS.join("<br/>")}</lines></verse>
  </lyrics>
</song>
`;
}

function chordPro(song: MadeSong, i: number): string {
  const chorded = (line: string, l: number) => `[${CHORDS[(i + l) % CHORDS.length]}]${line}`;
  const verses = song.verses.map((lines) => `{start_of_verse}\n${lines.map(chorded).join("\n")}\n{end_of_verse}\n{chorus}`).join("\n");
  return `{title: ${song.title}}\n{artist: Coro da Igreja}\n{key: G}\n{start_of_chorus}\n${CHORUS.map(chorded).join("\n")}\n{end_of_chorus}\n${verses}\n`;
}

function plainText(song: MadeSong, i: number): string {
  const stanzas = song.verses.map((lines, v) => `${v + 1}.\n${CHORDS.slice(i % 3, (i % 3) + 3).join("   ")}\n${lines.join("\n")}`);
  return `${song.title}\n\n${stanzas[0]}\n\nCoro:\n${CHORUS.join("\n")}\n\n${stanzas.slice(1).join("\n\n")}\n`;
}

/** What was written: the files and the songs they hold. */
export interface SongFolder {
  readonly folder: string;
  readonly files: number;
  readonly songs: number;
}

/**
 * Writes `songs` songs into `folder`, in at most FOLDER_FILES files: three in ten OpenLyrics,
 * three in ten plain text, the rest ChordPro holding the other songs.
 */
export function writeSongFolder(folder: string, songs: number): SongFolder {
  mkdirSync(folder, { recursive: true });
  const files = Math.min(songs, FOLDER_FILES);
  const xml = Math.floor(files * 0.3);
  const txt = Math.floor(files * 0.3);
  const cho = files - xml - txt;
  let next = 0;
  for (let f = 0; f < xml; f++, next++) writeFileSync(join(folder, `hino-${String(next + 1).padStart(4, "0")}.xml`), openLyrics(madeSong(next)));
  for (let f = 0; f < txt; f++, next++) writeFileSync(join(folder, `hino-${String(next + 1).padStart(4, "0")}.txt`), plainText(madeSong(next), next));
  const left = songs - next;
  for (let f = 0; f < cho; f++) {
    // The songs left, spread over the ChordPro files as evenly as they go.
    const count = Math.floor(left / cho) + (f < left % cho ? 1 : 0);
    const sheet = Array.from({ length: count }, (_, k) => chordPro(madeSong(next + k), next + k)).join("{new_song}\n");
    writeFileSync(join(folder, `hinos-${String(f + 1).padStart(4, "0")}.cho`), sheet);
    next += count;
  }
  return { folder, files, songs: next };
}
