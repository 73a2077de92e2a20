// ChordPro: lyrics with chords in brackets ("Cas[G]telo forte") and directives in braces
// ({title: …}, {start_of_chorus}, {comment: …}). chordsheetjs parses the sheet into lines of
// chord/lyric pairs and tags; this module groups those lines into the parts of the song.

import { ChordLyricsPair, ChordProParser, Literal, Tag, type Line } from "chordsheetjs";
import { parseHeading } from "./headings.ts";
import { cleanLine, count, UnreadableFile, type ImportedSong, type Section, type SectionKind, type Songbook } from "./song.ts";

// Sections of music rather than words; they have no place among the lyrics.
const NOTATION_SECTIONS = new Set(["tab", "grid", "abc", "ly", "svg", "textblock"]);
const KIND_OF_TYPE: Readonly<Record<string, SectionKind>> = {
  verse: "verse",
  chorus: "chorus",
  bridge: "bridge",
  tag: "tag",
};

// ChordPro puts several songs in one file with {new_song} (or {ns}); chordsheetjs reads one song
// per sheet, so the file is cut there first.
const NEW_SONG = /^[ \t]*\{[ \t]*(?:new_song|ns)[ \t]*\}[ \t]*$/im;

/** Reads every song of a ChordPro file; throws UnreadableFile when the text is not ChordPro. */
export function parseChordPro(text: string): ImportedSong[] {
  return text
    .split(NEW_SONG)
    .map((sheet, index) => ({ sheet, index }))
    .filter(({ sheet, index }) => index === 0 || sheet.trim() !== "")
    .map(({ sheet }) => parseSheet(sheet));
}

function parseSheet(sheet: string): ImportedSong {
  let song;
  try {
    song = new ChordProParser().parse(sheet);
  } catch (error) {
    const location = (error as { location?: { start?: { line?: number; column?: number } } }).location?.start;
    const where = location?.line === undefined ? "" : ` (line ${location.line}, column ${location.column ?? 1})`;
    throw new UnreadableFile(`not valid ChordPro: ${(error as Error).message}${where}`);
  }
  const problems: string[] = [];
  const sections = new SectionCollector(problems);
  const books: string[] = [];
  const entries: string[] = [];
  for (const line of song.lines) {
    for (const item of line.items) {
      // {songbook: …} and {entry: …} are no standard directives; {meta: songbook …} is their
      // standard spelling. chordsheetjs keeps both as tags of the line.
      if (item instanceof Tag && item.name === "songbook") books.push(cleanLine(item.value));
      if (item instanceof Tag && item.name === "entry") entries.push(cleanLine(item.value));
    }
    sections.add(line);
  }
  sections.close();
  if (sections.chordLines > 0) problems.push(`${count(sections.chordLines, "line")} of chords only left out`);
  const songbooks: Songbook[] = Array.from({ length: Math.max(books.length, entries.length) }, (_, index) => ({
    name: books[index] ?? "",
    entry: entries[index] ?? "",
  }));
  return { title: song.title ?? "", songbooks, sections: sections.sections, problems };
}

/**
 * Cuts the song's lines into parts: a part ends at a blank line, at a section directive, and where
 * the lines' section type changes (a {start_of_chorus} need not follow a blank line). Outside
 * section directives, a comment that names a part ({c: Coro}) starts one, and so does a line that
 * does ("Coro:").
 */
class SectionCollector {
  readonly sections: Section[] = [];
  chordLines = 0;
  private type = "none";
  private label = "";
  private kind: SectionKind | undefined;
  private lines: string[] = [];
  private notation = false;

  constructor(private readonly problems: string[]) {}

  add(line: Line): void {
    if (line.type !== this.type) this.start(line.type, "");
    const tag = line.items.find((item): item is Tag => item instanceof Tag);
    if (tag?.isSectionStart()) {
      this.start(line.type, cleanLine(tag.attributes.label ?? tag.value));
      return;
    }
    if (tag?.isSectionEnd()) {
      this.start("none", "");
      return;
    }
    if (line.items.length === 0) {
      this.start(this.type, "");
      return;
    }
    if (line.items.some((item) => item instanceof Literal)) {
      this.notation = true;
      return;
    }
    if (tag?.isComment()) {
      const heading = parseHeading(tag.value);
      if (heading && this.type === "none") this.start("none", heading.label, heading.kind);
      return;
    }
    const pairs = line.items.filter((item) => item instanceof ChordLyricsPair);
    if (pairs.length === 0) return;
    const text = cleanLine(pairs.map((pair) => pair.lyrics ?? "").join(""));
    if (text === "") {
      if (pairs.some((pair) => pair.chords.trim() !== "")) this.chordLines++;
      return;
    }
    const heading = this.type === "none" ? parseHeading(text) : undefined;
    if (heading) {
      this.start("none", heading.label, heading.kind);
      if (heading.rest !== "") this.lines.push(heading.rest);
      return;
    }
    this.lines.push(text);
  }

  /** Ends the part being collected (if it holds anything) and begins a new one. */
  start(type: string, label: string, kind?: SectionKind): void {
    this.close();
    this.type = type;
    this.label = label;
    this.kind = kind;
  }

  close(): void {
    if (this.notation || NOTATION_SECTIONS.has(this.type)) {
      if (this.notation || this.lines.length > 0) {
        this.problems.push(`a ${this.type === "none" ? "notation" : this.type} section left out`);
      }
    } else if (this.lines.length > 0) {
      this.sections.push({ kind: this.kind ?? this.kindOfType(), label: this.label, lines: this.lines });
    }
    this.lines = [];
    this.notation = false;
  }

  private kindOfType(): SectionKind {
    if (this.type === "none") return "verse";
    const known = KIND_OF_TYPE[this.type];
    if (known) return known;
    // {start_of_part: Ponte} and home-made section names are known by their label, if at all.
    return parseHeading(this.label)?.kind ?? parseHeading(this.type)?.kind ?? "other";
  }
}
