// OpenLyrics XML: <song> with <properties> (titles, authors, copyright, ccliNo, verseOrder,
// songbooks, comments) and <lyrics> (parts named v1, c, b…, each holding <lines> with <br/>
// between lines and chords, comments and formatting tags inside). It reads what the host writes
// for an own hymn field for field: the identity and the reference line as comments with our
// prefixes, the number or code as the entry in the book "Meus hinos", and the layout of the XML
// dropped as the host drops it, so that a hymn exported and imported again is the same hymn.
//
// fast-xml-parser reads the XML; the order of text, <br/> and <chord> inside a line matters, so
// it keeps the document order. A DOCTYPE is refused before the parser sees the text, so no
// entity beyond XML's own and the character references is ever expanded.

import { XMLParser, XMLValidator } from "fast-xml-parser";
import { isChordLine } from "./chords.ts";
import {
  checkedCcli,
  count,
  longerThan,
  referenceOf,
  type FileReading,
  type LimitPassed,
  type PartKind,
  type ReadingLimits,
  type Song,
  type SongPart,
  type Songbook,
} from "./song.ts";

const IDENTITY_PREFIX = "orvanel-id:";
const REFERENCE_PREFIX = "orvanel-reference:";
const NUMBER_BOOK = "Meus hinos";

interface XmlElement {
  readonly name: string;
  readonly attributes: Readonly<Record<string, string>>;
  readonly children: readonly XmlNode[];
}
type XmlNode = XmlElement | { readonly text: string };

const parser = new XMLParser({
  preserveOrder: true,
  ignoreAttributes: false,
  attributeNamePrefix: "",
  // Spaces around a chord belong to the words ("nosso <chord/>Deus"), so text is kept as written.
  trimValues: false,
  parseTagValue: false,
  parseAttributeValue: false,
  removeNSPrefix: true,
  // Character references (&#233;) as well as the HTML names some exporters write.
  htmlEntities: true,
});

/** Reads one OpenLyrics document; with `limits`, the song stops at the first one it passes. */
export function readOpenLyrics(xml: string, limits?: ReadingLimits): FileReading {
  if (/<!DOCTYPE/i.test(xml)) {
    return { refused: "doctype", detail: "no declaration or entity of a document is read" };
  }
  const valid = XMLValidator.validate(xml);
  if (valid !== true) {
    const { msg, line, col } = valid.err;
    return { refused: "malformed-xml", detail: `${shortened(msg)} (line ${line}, column ${col})` };
  }
  let parsed: unknown;
  try {
    parsed = parser.parse(xml);
  } catch (error) {
    // Elements nested deeper than the parser follows: no song is built so.
    return { refused: "not-a-song", detail: shortened(error instanceof Error ? error.message : String(error)) };
  }
  const root = elements(toNodes(parsed))[0];
  if (root?.name !== "song") {
    return { refused: "not-a-song", detail: `the root element is <${root?.name ?? "none"}>` };
  }
  const song = readSong(root, limits);
  if (song.beyond === undefined && !song.parts.some((part) => part.lines.some((line) => line.trim() !== ""))) {
    return { refused: "no-lyrics", detail: "no part holds a line of words" };
  }
  return { songs: [song] };
}

function readSong(root: XmlElement, limits: ReadingLimits | undefined): Song {
  const problems: string[] = [];
  const properties = child(root, "properties");

  const [title = "", ...otherTitles] = texts(child(properties, "titles"), "title");
  const authors = texts(child(properties, "authors"), "author");
  const copyright = textOf(child(properties, "copyright"));
  const ccli = checkedCcli(textOf(child(properties, "ccliNo")), problems);

  let code = "";
  const songbooks: Songbook[] = [];
  for (const book of children(child(properties, "songbooks"), "songbook")) {
    const entry = { name: dropLayout(book.attributes.name ?? ""), entry: dropLayout(book.attributes.entry ?? "") };
    if (entry.name === NUMBER_BOOK && code === "") code = entry.entry;
    else if (entry.name.trim() !== "") songbooks.push(entry);
  }

  let identity = "";
  let reference: string | undefined;
  let notes = 0;
  for (const comment of texts(child(properties, "comments"), "comment")) {
    if (comment.startsWith(IDENTITY_PREFIX) && identity === "") {
      const uuid = comment.slice(IDENTITY_PREFIX.length).trim().toLowerCase();
      if (/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/.test(uuid)) {
        identity = uuid;
        continue;
      }
    }
    if (comment.startsWith(REFERENCE_PREFIX) && reference === undefined) {
      const rest = comment.slice(REFERENCE_PREFIX.length);
      reference = rest.startsWith(" ") ? rest.slice(1) : rest;
      continue;
    }
    notes++;
  }
  if (notes > 0) problems.push(`${count(notes, "comment")} left out`);
  reference ??= referenceOf(songbooks);

  const lyrics = child(root, "lyrics");
  const instruments = children(lyrics, "instrument").length;
  if (instruments > 0) problems.push(`${count(instruments, "instrumental part")} left out`);
  const verses = inOneLanguage(children(lyrics, "verse"), problems);
  let chordLines = 0;
  const unnamed: string[] = [];
  const parts: SongPart[] = [];
  let sung = 0;
  let beyond: LimitPassed | undefined;
  for (const verse of verses) {
    const label = dropLayout(verse.attributes.name ?? "").toLowerCase();
    const lines: string[] = [];
    for (const lines_ of children(verse, "lines")) {
      for (const line of linesOf(lines_)) {
        if (line.chordsOnly) chordLines++;
        else lines.push(line.text);
      }
    }
    if (limits !== undefined) {
      // A part without a lyric line is left out of an own hymn, so it counts for nothing.
      if (lines.some((line) => line.trim() !== "")) sung++;
      if (sung > limits.parts) beyond = "parts";
      else if (lines.length > limits.partLines) beyond = "part-lines";
      else if (lines.some((line) => longerThan(line, limits.lineLength))) beyond = "line-length";
      if (beyond !== undefined) break;
    }
    const kind = kindOfName(label);
    if (kind === undefined) unnamed.push(label);
    parts.push({ kind: kind ?? "ending", label, lines });
  }
  if (chordLines > 0) problems.push(`${count(chordLines, "line")} of chords only left out`);
  if (unnamed.length > 0) {
    const named = unnamed.slice(0, 10).map((name) => `"${shortened(name)}"`);
    if (unnamed.length > 10) named.push(`${unnamed.length - 10} more`);
    problems.push(`${named.join(", ")}: no OpenLyrics part ${unnamed.length === 1 ? "name" : "names"}, kept as ${unnamed.length === 1 ? "an ending" : "endings"}`);
  }
  const order = singingOrder(parts, textOf(child(properties, "verseOrder")), problems);
  const song = { identity, title, otherTitles, code, reference, songbooks, parts, order, authors, copyright, ccli, problems };
  return beyond === undefined ? song : { ...song, beyond };
}

/**
 * The verses of the first verse's language. A song may carry its translations as verses of the
 * same names with another `lang`; a hymn is shown in one language.
 */
function inOneLanguage(verses: readonly XmlElement[], problems: string[]): XmlElement[] {
  const language = verses[0]?.attributes.lang;
  const kept = verses.filter((verse) => verse.attributes.lang === undefined || verse.attributes.lang === language);
  const others = [...new Set(verses.map((verse) => verse.attributes.lang).filter((lang) => lang !== language))];
  if (others.length > 0) problems.push(`the verses in ${others.join(", ")} left out (the song is read in ${language})`);
  return kept;
}

/**
 * OpenLyrics 0.9's names: v1 verse, c chorus, b bridge, p pre-chorus, e ending, each with an
 * optional number and letter. Another program's i (intro) or o (other) has no kind of its own; it
 * is kept as an ending, the one kind that says nothing of where the part is sung.
 */
function kindOfName(name: string): PartKind | undefined {
  const kinds: Readonly<Record<string, PartKind>> = { v: "verse", c: "chorus", b: "bridge", p: "pre-chorus", e: "ending" };
  return /^[vcbpe]\d{0,3}[a-z]?$/.test(name) ? kinds[name.charAt(0)] : undefined;
}

/**
 * The verse order as indices into the parts, names matched without regard to case. Names the
 * parts do not carry are left out; with no order, or none left, the parts are sung as they stand.
 * A part the order does not name is kept, and not sung.
 */
function singingOrder(parts: readonly SongPart[], text: string, problems: string[]): number[] {
  const byName = new Map<string, number>();
  parts.forEach((part, index) => {
    if (!byName.has(part.label)) byName.set(part.label, index);
  });
  const order: number[] = [];
  const missing = new Set<string>();
  for (const name of text.toLowerCase().split(/[\s,]+/)) {
    if (name === "") continue;
    const index = byName.get(name);
    if (index === undefined) missing.add(name);
    else order.push(index);
  }
  if (missing.size > 0) {
    const named = [...missing].slice(0, 10).map((name) => `"${shortened(name)}"`);
    if (missing.size > 10) named.push(`${missing.size - 10} more`);
    problems.push(`the verse order names ${named.join(", ")}, which the song does not have`);
  }
  return order;
}

interface VerseLine {
  readonly text: string;
  readonly chordsOnly: boolean;
}

/**
 * The lines of one <lines> element: split at <br/>, markup inside a line read for its text,
 * <comment> left out. OpenLyrics 0.8 wrote each line as a <line>; between those there is only
 * layout. A line of chords and no words is no line.
 */
function linesOf(element: XmlElement): VerseLine[] {
  const raw: { text: string; chord: boolean }[] = [{ text: "", chord: false }];
  const walk = (nodes: readonly XmlNode[]): void => {
    for (const node of nodes) {
      if ("text" in node) raw[raw.length - 1]!.text += node.text;
      else if (node.name === "br") raw.push({ text: "", chord: false });
      else if (node.name === "line") {
        raw.push({ text: "", chord: false });
        walk(node.children);
        raw.push({ text: "", chord: false });
      } else if (node.name === "comment") {
        // A note to the singers, not words to sing.
      } else {
        if (node.name === "chord") raw[raw.length - 1]!.chord = true;
        walk(node.children);
      }
    }
  };
  walk(element.children);
  const oldForm = element.children.some((node) => "name" in node && node.name === "line");
  const lines: VerseLine[] = [];
  for (const piece of raw) {
    const text = dropLayout(piece.text);
    if (oldForm && text === "") continue;
    const blank = text.trim() === "";
    lines.push({ text, chordsOnly: (piece.chord && blank) || (!blank && isChordLine(text)) });
  }
  // A part written <lines/> (or <lines> and layout) has no line at all.
  if (lines.length === 1 && lines[0]!.text === "") return [];
  return lines;
}

/**
 * Drops the XML's layout from a text: a run of blank space that holds a line break is layout,
 * dropped at either end and one space inside; every other space is text and is kept.
 */
export function dropLayout(raw: string): string {
  let out = "";
  let at = 0;
  while (at < raw.length) {
    if (!isBlank(raw.charCodeAt(at))) {
      const start = at;
      while (at < raw.length && !isBlank(raw.charCodeAt(at))) at++;
      out += raw.slice(start, at);
      continue;
    }
    const start = at;
    let breaks = false;
    while (at < raw.length && isBlank(raw.charCodeAt(at))) {
      const code = raw.charCodeAt(at++);
      breaks ||= code === 0x0a || code === 0x0d;
    }
    if (!breaks) out += raw.slice(start, at);
    else if (start !== 0 && at !== raw.length) out += " ";
  }
  return out;
}

function isBlank(code: number): boolean {
  return code === 0x20 || code === 0x09 || code === 0x0a || code === 0x0d;
}

/** A text of the file quoted in a report, cut to a readable length. */
function shortened(text: string): string {
  return text.length <= 120 ? text : `${text.slice(0, 120)}…`;
}

/** The parser's ordered output as plain elements and text nodes. */
function toNodes(raw: unknown): XmlNode[] {
  if (!Array.isArray(raw)) return [];
  const nodes: XmlNode[] = [];
  for (const item of raw as unknown[]) {
    if (typeof item !== "object" || item === null) continue;
    const entries = Object.entries(item as Record<string, unknown>);
    const attributes: Record<string, string> = {};
    for (const [key, value] of entries) {
      if (key !== ":@" || typeof value !== "object" || value === null) continue;
      for (const [name, attribute] of Object.entries(value as Record<string, unknown>)) {
        if (typeof attribute === "string") attributes[name] = attribute;
      }
    }
    for (const [key, value] of entries) {
      if (key === ":@") continue;
      if (key === "#text") nodes.push({ text: typeof value === "string" ? value : String(value) });
      else nodes.push({ name: key, attributes, children: toNodes(value) });
    }
  }
  return nodes;
}

function elements(nodes: readonly XmlNode[]): XmlElement[] {
  return nodes.filter((node): node is XmlElement => "name" in node && !node.name.startsWith("?"));
}

function children(parent: XmlElement | undefined, name: string): XmlElement[] {
  return parent ? elements(parent.children).filter((element) => element.name === name) : [];
}

function child(parent: XmlElement | undefined, name: string): XmlElement | undefined {
  return children(parent, name)[0];
}

/** The text of an element's content, comments left out, its layout dropped. */
function textOf(element: XmlElement | undefined): string {
  if (!element) return "";
  const collect = (nodes: readonly XmlNode[]): string =>
    nodes.map((node) => ("text" in node ? node.text : node.name === "comment" ? "" : collect(node.children))).join("");
  return dropLayout(collect(element.children));
}

/** The texts of the children named `name`; blank ones say nothing and are left out. */
function texts(parent: XmlElement | undefined, name: string): string[] {
  return children(parent, name)
    .map(textOf)
    .filter((text) => text.trim() !== "");
}
