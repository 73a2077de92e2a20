// Plain text: the title on the first line, then the stanzas, separated by blank lines. A stanza
// whose first line names a part ("Coro", "Refrão:", "[Chorus]") is that part, and such a line
// also starts a stanza where no blank line stands before it. Song services hand
// out such texts with the chords on lines of their own above the words; chordsheetjs's reader of
// that layout tells those lines apart from words, and they are left out.

import { Chord, ChordLyricsPair, ChordsOverWordsParser } from "chordsheetjs";
import { parseHeading } from "./headings.ts";
import { cleanLine, count, type ImportedSong, type Section } from "./song.ts";

/** Reads one song from plain text; every text is a song, so nothing here fails. */
export function parsePlainText(text: string): ImportedSong {
  const lines = text.split(/\r\n|\r|\n/);
  const titleAt = lines.findIndex((line) => line.trim() !== "");
  const title = titleAt < 0 ? "" : cleanLine(lines[titleAt]!);

  const sections: Section[] = [];
  let chordLines = 0;
  let stanza: string[] = [];
  const endStanza = () => {
    const [first, ...rest] = stanza;
    stanza = [];
    if (first === undefined) return;
    const heading = parseHeading(first);
    if (!heading) {
      sections.push({ kind: "verse", label: "", lines: [first, ...rest] });
      return;
    }
    const sung = heading.rest === "" ? rest : [heading.rest, ...rest];
    if (sung.length > 0) sections.push({ kind: heading.kind, label: heading.label, lines: sung });
  };
  for (const line of lines.slice(titleAt + 1)) {
    const cleaned = cleanLine(line);
    if (cleaned === "") {
      endStanza();
    } else if (isChordLine(cleaned)) {
      chordLines++;
    } else {
      // A label starts a part even without a blank line before it.
      if (stanza.length > 0 && parseHeading(cleaned)) endStanza();
      stanza.push(cleaned);
    }
  }
  endStanza();

  const problems = chordLines > 0 ? [`${count(chordLines, "line")} of chords only left out`] : [];
  return { title, songbooks: [], sections, problems };
}

/**
 * Whether `line` holds chords and nothing else ("G  D/F#  Em", "| C | Am |"). A lone "(2x)" reads
 * as a chord to the parser, but is a singer's note, so at least one chord must stand bare.
 */
export function isChordLine(line: string): boolean {
  let items;
  try {
    items = new ChordsOverWordsParser().parse(`${line}\n`).lines.flatMap((parsed) => parsed.items);
  } catch {
    // What that reader cannot take as a sheet is certainly no line of chords.
    return false;
  }
  if (items.length === 0) return false;
  let bareChord = false;
  for (const item of items) {
    if (!(item instanceof ChordLyricsPair) || (item.lyrics ?? "").trim() !== "") return false;
    const chord = item.chords.trim();
    if (chord !== "" && !chord.startsWith("(") && Chord.parse(chord) !== null) bareChord = true;
  }
  return bareChord;
}
