// ChordPro, in the subset hymn sheets use: lyrics with chords in brackets ("Cas[G]telo forte"),
// directives in braces on lines of their own ({title: …}, {start_of_chorus}, {comment: …}), and
// {new_song} between songs of one file. Each line is looked at once and no pattern runs over a
// line of unbounded length, so a file costs time in proportion to its size.

import { isChordLine, isTablatureLine, withoutInlineChords } from "./chords.ts";
import { oneSpaced, parseHeading, partKind } from "./headings.ts";
import { PartCollector } from "./parts.ts";
import { checkedCcli, count, linesOf, referenceOf, type PartKind, type ReadingLimits, type Song } from "./song.ts";

// Sections of music rather than words; they have no place among the lyrics. (A textblock is
// words set apart on the page, and is read as a verse.)
const NOTATION = new Set(["tab", "grid", "abc", "ly", "svg", "strum"]);
const SHORT_SECTIONS: Readonly<Record<string, string>> = { sov: "verse", soc: "chorus", sob: "bridge", sot: "tab", sog: "grid" };
const SHORT_ENDS: Readonly<Record<string, string>> = { eov: "verse", eoc: "chorus", eob: "bridge", eot: "tab", eog: "grid" };
const KIND_OF_SECTION: Readonly<Record<string, PartKind>> = { verse: "verse", chorus: "chorus", bridge: "bridge" };
const COMMENTS = new Set(["comment", "c", "ci", "comment_italic", "cb", "comment_box", "highlight"]);
const AUTHORS = new Set(["artist", "composer", "lyricist", "author"]);

interface Directive {
  readonly name: string;
  readonly value: string;
}

/**
 * `{name}`, `{name: value}`, `{name value}`, and ChordPro 6's `{name label="value"}`; undefined for
 * a line that is no directive. Names are compared in lower case; a conditional suffix
 * (`title-pt`) is dropped.
 */
function directive(line: string): Directive | undefined {
  const text = line.trim();
  if (!text.startsWith("{") || !text.endsWith("}")) return undefined;
  const inside = text.slice(1, -1).trim();
  let end = 0;
  while (end < inside.length && /[A-Za-z0-9_-]/.test(inside.charAt(end))) end++;
  if (end === 0) return undefined;
  const name = inside.slice(0, end).toLowerCase().replace(/-.*$/, "");
  let value = inside.slice(end).trim();
  if (value.startsWith(":")) value = value.slice(1);
  value = value.trim();
  // ChordPro 6 writes a section's label, and other settings, as attributes: `label="Coro" x="1"`.
  if (/^[a-z_]+="/i.test(value)) {
    const label = / ?label="([^"]*)"/.exec(value.length <= 500 ? value : "");
    value = label ? label[1]! : "";
  }
  return { name, value: oneSpaced(value) };
}

/** Reads every song of a ChordPro file; with `limits`, each song stops at the first one it passes. */
export function readChordPro(text: string, limits?: ReadingLimits): Song[] {
  const songs: Song[] = [];
  let sheet: string[] = [];
  for (const line of linesOf(text)) {
    const found = directive(line);
    if (found?.name === "new_song" || found?.name === "ns") {
      songs.push(readSheet(sheet, limits));
      sheet = [];
    } else {
      sheet.push(line);
    }
  }
  songs.push(readSheet(sheet, limits));
  // A {new_song} at the top or the bottom of a file separates nothing.
  const kept = songs.filter((song) => song.parts.length > 0 || song.title !== "");
  return kept.length > 0 ? kept : songs.slice(0, 1);
}

function readSheet(lines: readonly string[], limits: ReadingLimits | undefined): Song {
  const problems: string[] = [];
  const titles: string[] = [];
  const authors = new Set<string>();
  const books: string[] = [];
  const entries: string[] = [];
  let copyright = "";
  let ccli = "";
  const parts = new PartCollector(limits);
  // The section being read: "" outside one.
  let section = "";
  let chordLines = 0;
  let notation = 0;
  let tablature = 0;
  let notes = 0;
  let unknownChorus = false;
  let broken = 0;

  /** Takes a field of the song; false when `name` names none. */
  const meta = (name: string, value: string): boolean => {
    if (name === "title" || name === "t" || name === "subtitle" || name === "st") {
      if (value !== "") titles.push(value);
    } else if (AUTHORS.has(name)) {
      if (value !== "") authors.add(value);
    } else if (name === "songbook" || name === "entry") {
      // No standard directives; {meta: songbook …} and {meta: entry …} are their spelling.
      (name === "songbook" ? books : entries).push(value);
    } else if (name === "copyright") {
      copyright ||= value;
    } else if (name === "ccli") {
      ccli ||= checkedCcli(value, problems);
    } else {
      return false;
    }
    return true;
  };

  for (const line of lines) {
    if (parts.beyond !== undefined) break;
    const found = directive(line);
    if (found) {
      const { name, value } = found;
      if (meta(name, value)) continue;
      if (name === "meta") {
        const space = value.indexOf(" ");
        if (space > 0) meta(value.slice(0, space).toLowerCase(), value.slice(space + 1));
        continue;
      }
      const start = name.startsWith("start_of_") ? name.slice("start_of_".length) : SHORT_SECTIONS[name];
      if (start !== undefined) {
        section = start;
        if (NOTATION.has(start)) {
          parts.end();
          notation++;
        } else {
          parts.start(KIND_OF_SECTION[start] ?? kindOfLabel(value || start), value);
        }
        continue;
      }
      if (name.startsWith("end_of_") || SHORT_ENDS[name] !== undefined) {
        if (!NOTATION.has(section)) parts.end();
        section = "";
        continue;
      }
      if (name === "chorus") {
        if (!parts.repeatChorus()) unknownChorus = true;
        continue;
      }
      if (COMMENTS.has(name)) {
        const heading = section === "" ? parseHeading(value) : undefined;
        if (heading) parts.start(partKind(heading.kind), heading.label);
        else notes++;
        continue;
      }
      // Everything else (key, capo, tempo, fonts, columns…) is about the music or the page.
      continue;
    }
    if (NOTATION.has(section)) continue;
    if (line.trimStart().startsWith("#")) continue;
    if (line.trimStart().startsWith("{")) {
      // A directive without its closing brace: nothing of it is sung.
      broken++;
      continue;
    }
    if (isTablatureLine(line)) {
      tablature++;
      continue;
    }
    const { text: bare, chords } = withoutInlineChords(line, true);
    const text = oneSpaced(bare);
    if (text === "") {
      if (chords > 0) chordLines++;
      else if (section === "") parts.end();
      else if (parts.collecting) parts.start(sectionKind(section), "");
      continue;
    }
    if (chords === 0 && isChordLine(text)) {
      chordLines++;
      continue;
    }
    const heading = section === "" ? parseHeading(text) : undefined;
    if (heading) {
      parts.start(partKind(heading.kind), heading.label);
      if (heading.rest !== "") parts.add(heading.rest);
      continue;
    }
    parts.add(text);
  }

  const order = parts.order();
  if (chordLines > 0) problems.push(`${count(chordLines, "line")} of chords only left out`);
  if (notation > 0) problems.push(`${count(notation, "tablature or notation part")} left out`);
  if (tablature > 0) problems.push(`${count(tablature, "line")} of tablature left out`);
  if (notes > 0) problems.push(`${count(notes, "comment")} left out`);
  if (broken > 0) problems.push(`${count(broken, "directive")} without a closing brace left out`);
  if (unknownChorus) problems.push("{chorus} before any chorus: left out");
  const [title = "", ...otherTitles] = titles;
  const songbooks = Array.from({ length: Math.max(books.length, entries.length) }, (_, index) => ({
    name: books[index] ?? "",
    entry: entries[index] ?? "",
  }));
  return {
    identity: "",
    title,
    otherTitles,
    code: "",
    reference: referenceOf(songbooks),
    songbooks,
    parts: parts.parts,
    order,
    authors: [...authors],
    copyright,
    ccli,
    problems,
    ...(parts.beyond === undefined ? {} : { beyond: parts.beyond }),
  };
}

function sectionKind(section: string): PartKind {
  return KIND_OF_SECTION[section] ?? kindOfLabel(section);
}

/** {start_of_part: Ponte} and home-made section names are known by their label, if at all. */
function kindOfLabel(label: string): PartKind {
  return partKind(parseHeading(label)?.kind ?? "verse");
}
