// The readers' work grows in proportion to the file, on files built to make them work hard, and a
// reader given limits stops at the first one a song passes. Work is counted (see work-meter.ts),
// never timed: each case is read at a size n and at 2n, and the counts must about double.
import { describe, expect, it } from "vitest";
import { readSongFile, type FileReading, type ReadingLimits } from "./index.ts";
import { readOpenLyrics } from "./openlyrics.ts";
import { readPlainText } from "./plain-text.ts";
import { fastestGrowing, growth, measureWork } from "./work-meter.ts";

const utf8 = (text: string): Uint8Array => new TextEncoder().encode(text);
const lines = (n: number, line: (i: number) => string) => Array.from({ length: n }, (_, i) => line(i)).join("\n");
const openLyrics = (lyrics: string, properties = "") =>
  `<?xml version="1.0" encoding="UTF-8"?>\n<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9">` +
  `<properties><titles><title>T</title></titles>${properties}</properties><lyrics>${lyrics}</lyrics></song>`;

// The own hymns' limits as the page passes them (READING_LIMITS, from the message table's).
const LIMITS: ReadingLimits = { parts: 100, partLines: 200, lineLength: 500 };

/** The 40,000 short stanzas of a file that once froze the window. */
const stanzas = (n: number) => `Título\n\n${lines(n, (i) => `uma linha ${i}\n`)}`;

// Each generator makes a file of about n units (lines, chords, elements…) of what makes it hard.
const HOSTILE: [string, string, (n: number) => string][] = [
  ["short stanzas", "estrofes.txt", stanzas],
  ["the same chorus under the same heading, over and over", "coros.txt", (n) => `T\n\n${lines(n, () => "Coro:\nAleluia\n")}`],
  ["different headings", "titulos.txt", (n) => `T\n${lines(n, (i) => `Verso ${i}:\nx`)}`],
  ["one line of chords", "acordes.txt", (n) => `T\n\n${"G  C  D/F#  Em7 ".repeat(n)}\numa linha`],
  ["one line of inline chords", "inline.txt", (n) => `T\n\n${"Gló[G]ria [D/F#]".repeat(n)}`],
  ["brackets opened and never closed", "colchetes.txt", (n) => `T\n\n${"[".repeat(n)}a`],
  ["brackets inside brackets", "dentro.cho", (n) => `{title: T}\n${"[".repeat(n)}${"]".repeat(n)}a`],
  ["a heading padded with blank space", "espaco.txt", (n) => `T\n\nCoro${" ".repeat(n)}:\nlinha`],
  ["a long tablature line", "tab.txt", (n) => `T\n\ne|${"-0-2-".repeat(n)}|\numa linha`],
  ["a comment of blank space", "comentario.cho", (n) => `{comment:${" ".repeat(n)}}\nUm`],
  ["directives without their closing brace", "chaves.cho", (n) => `{title: T}\n${lines(n, () => "{start_of_verse")}\nUm`],
  ["many chorus sections with labels", "seccoes.cho", (n) => lines(n, (i) => `{start_of_chorus: Coro ${i % 7}}\nc${i % 13}\n{end_of_chorus}`)],
  ["many songs", "cancoes.cho", (n) => lines(n, (i) => `{title: Canção ${i}}\nlinha ${i}\n{new_song}`)],
  ["attributes of a section", "atributos.cho", (n) => `{start_of_verse ${"x=\"1\" ".repeat(n)}label="V"}\nUm\n{end_of_verse}`],
  ["verses of one name", "nomes.xml", (n) => openLyrics(lines(n, () => '<verse name="v1"><lines>a</lines></verse>'))],
  ["a verse order naming every verse", "ordem.xml", (n) => openLyrics(lines(n, (i) => `<verse name="v${i}"><lines>a</lines></verse>`), `<verseOrder>${lines(n, (i) => `v${i}`)}</verseOrder>`)],
  ["verses in many languages", "linguas.xml", (n) => openLyrics(lines(n, (i) => `<verse name="v1" lang="l${i}"><lines>a</lines></verse>`))],
  ["line breaks in one verse", "quebras.xml", (n) => openLyrics(`<verse name="v1"><lines>${"a<br/>".repeat(n)}</lines></verse>`)],
  ["chords inside one line", "acordes.xml", (n) => openLyrics(`<verse name="v1"><lines>${'<chord name="G"/>a'.repeat(n)}</lines></verse>`)],
  ["elements nested deep", "fundo.xml", (n) => `<song>${"<a>".repeat(n)}${"</a>".repeat(n)}</song>`],
  ["layout between the words", "espacos.xml", (n) => openLyrics(`<verse name="v1"><lines>${"a \n\t ".repeat(n)}</lines></verse>`)],
  ["many comments", "notas.xml", (n) => openLyrics('<verse name="v1"><lines>a</lines></verse>', `<comments>${"<comment>x</comment>".repeat(n)}</comments>`)],
  ["Windows-1252 text", "latin.txt", (n) => `T\n\n${"ação\n".repeat(n)}`],
];

/** The work of reading the file that `make` makes for n, as the build reads it and as the page does. */
function workOf(name: string, text: string, limits?: ReadingLimits) {
  const bytes = name === "latin.txt" ? Uint8Array.from(text, (c) => c.charCodeAt(0)) : utf8(text);
  return measureWork(() => readSongFile(name, bytes, limits));
}

describe("every reader's work is in proportion to the file", () => {
  it.each(HOSTILE)("%s", (_, name, make) => {
    const n = 10_000;
    for (const limits of [undefined, LIMITS]) {
      const small = workOf(name, make(n), limits);
      const large = workOf(name, make(2 * n), limits);
      // Linear work doubles; a square would quadruple. The slack covers the fixed costs of a read.
      const where = `${limits ? "with" : "without"} limits: ${fastestGrowing(small.work, large.work)}`;
      expect(growth(small.work, large.work), where).toBeLessThan(2.5);
    }
  });

  it("counts a rescan as the square it is", () => {
    // The meter itself: a loop that looks the whole of a growing array up again each time.
    const rescan = (n: number) => measureWork(() => {
      const seen: number[] = [];
      for (let i = 0; i < n; i++) if (!seen.includes(i)) seen.push(i);
    }).work;
    expect(growth(rescan(1_000), rescan(2_000))).toBeGreaterThan(3.5);
  });
});

const refusedAs = (reading: FileReading) => ("refused" in reading ? reading.refused : reading.songs.map((song) => song.beyond ?? "read"));

describe("a reader given limits stops at the first one a song passes", () => {
  it.each<[string, string, string, string[]]>([
    ["40,000 stanzas", "estrofes.txt", stanzas(40_000), ["parts"]],
    ["a part of 5,000 lines", "linhas.txt", `T\n\n${lines(5_000, (i) => `linha ${i}`)}`, ["part-lines"]],
    ["a line of 501 characters", "longa.txt", `T\n\n${"a".repeat(501)}`, ["line-length"]],
    // Characters, not UTF-16 units: 500 letters outside the basic plane are 1,000 units and fit.
    ["a line of 500 characters outside the basic plane", "longa.txt", `T\n\n${"𝄞".repeat(500)}`, ["read"]],
    ["a chord line as long as it likes", "acordes.txt", `T\n\n${"G C D ".repeat(1_000)}\numa linha`, ["read"]],
    ["a ChordPro song of 40,000 verses between two short ones", "tres.cho", `{t: A}\na\n{ns}\n{t: B}\n${lines(40_000, (i) => `b${i}\n`)}\n{ns}\n{t: C}\nc`, ["read", "parts", "read"]],
    ["an OpenLyrics song of 101 verses", "muitos.xml", openLyrics(lines(101, (i) => `<verse name="v${i}"><lines>a</lines></verse>`)), ["parts"]],
    ["an OpenLyrics song of 101 verses, one of them blank", "branco.xml", openLyrics(`${lines(100, (i) => `<verse name="v${i}"><lines>a</lines></verse>`)}<verse name="e"><lines> </lines></verse>`), ["read"]],
    ["an OpenLyrics verse of 201 lines", "verso.xml", openLyrics(`<verse name="v1"><lines>${"a<br/>".repeat(200)}a</lines></verse>`), ["part-lines"]],
  ])("%s", (_, name, text, outcome) => {
    expect(refusedAs(readSongFile(name, utf8(text), LIMITS))).toEqual(outcome);
    // Without limits, as the build reads it, the same file is read to its end.
    expect(refusedAs(readSongFile(name, utf8(text)))).toEqual(outcome.map(() => "read"));
  });

  it("reads no further once past the limit", () => {
    // Past the 100th part the rest of the file costs nothing: 40,000 stanzas take the work of 150.
    const [short, long] = [stanzas(150), stanzas(40_000)];
    const few = measureWork(() => readPlainText(short, LIMITS));
    const many = measureWork(() => readPlainText(long, LIMITS));
    expect(many.result.beyond).toBe("parts");
    expect(many.work).toEqual(few.work);
    // OpenLyrics is parsed whole (a malformed end refuses the file), but no part past the limit is built.
    const reading = readOpenLyrics(openLyrics(lines(8_000, (i) => `<verse name="v${i}"><lines>a</lines></verse>`)), LIMITS);
    expect("songs" in reading && reading.songs[0]!.parts.length).toBe(100);
  });
});
