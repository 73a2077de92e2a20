// OpenLyrics XML: <song> with <properties> (titles, verseOrder, songbooks) and <lyrics> (verses
// named v1, c, b…, each holding <lines> with <br/> between lines and chords, comments and
// formatting tags inside). fast-xml-parser reads the XML; the order of text, <br/> and <chord>
// inside a line matters, so it keeps the document order.

import { XMLParser, XMLValidator } from "fast-xml-parser";
import { cleanLine, count, UnreadableFile, type ImportedSong, type Section, type SectionKind, type Songbook } from "./song.ts";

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
  // Needed for character references (&#233;) as well as the HTML names some exporters write.
  htmlEntities: true,
});

/** Reads one OpenLyrics document; throws UnreadableFile when it is not well-formed OpenLyrics. */
export function parseOpenLyrics(xml: string): ImportedSong {
  const valid = XMLValidator.validate(xml);
  if (valid !== true) {
    const { msg, line, col } = valid.err;
    throw new UnreadableFile(`not well-formed XML: ${msg} (line ${line}, column ${col})`);
  }
  const root = elements(toNodes(parser.parse(xml)))[0];
  if (root?.name !== "song") {
    throw new UnreadableFile(`not an OpenLyrics song: the root element is <${root?.name ?? "none"}>, not <song>`);
  }
  const problems: string[] = [];
  const properties = child(root, "properties");

  const titles = children(child(properties, "titles"), "title").map(textOf).filter((title) => title !== "");
  if (titles.length > 1) {
    problems.push(`other titles left out: ${titles.slice(1).map((title) => `"${title}"`).join(", ")}`);
  }
  const songbooks: Songbook[] = children(child(properties, "songbooks"), "songbook").map((book) => ({
    name: cleanLine(book.attributes.name ?? ""),
    entry: cleanLine(book.attributes.entry ?? ""),
  }));

  const lyrics = child(root, "lyrics");
  for (const instrument of children(lyrics, "instrument")) {
    problems.push(`the instrumental part "${instrument.attributes.name ?? ""}" left out`);
  }
  const verses = inOneLanguage(children(lyrics, "verse"), problems);
  const order = textOf(child(properties, "verseOrder")).split(" ").filter(Boolean);
  let chordLines = 0;
  const sections = inSingingOrder(verses, order, problems).map((verse): Section => {
    const name = verse.attributes.name ?? "";
    const lines: string[] = [];
    for (const line of verseLines(verse)) {
      if (line.text !== "") lines.push(line.text);
      else if (line.hasChord) chordLines++;
    }
    return { kind: kindOfName(name), label: name, lines };
  });
  if (chordLines > 0) problems.push(`${count(chordLines, "line")} of chords only left out`);
  return { title: titles[0] ?? "", songbooks, sections, problems };
}

/**
 * The verses of the first verse's language. A song may carry its translations as verses of the
 * same names with another `lang`; the corpus holds one language.
 */
function inOneLanguage(verses: readonly XmlElement[], problems: string[]): XmlElement[] {
  const language = verses[0]?.attributes.lang;
  const kept = verses.filter((verse) => verse.attributes.lang === undefined || verse.attributes.lang === language);
  const others = [...new Set(verses.map((verse) => verse.attributes.lang).filter((lang) => lang !== language))];
  if (others.length > 0) problems.push(`the verses in ${others.join(", ")} left out (the song is read in ${language})`);
  return kept;
}

/**
 * The verses as the verse order sings them, each once, at its first place; without a verse order,
 * as the document holds them. A verse the order does not name is kept at the end.
 */
function inSingingOrder(verses: readonly XmlElement[], order: readonly string[], problems: string[]): XmlElement[] {
  if (order.length === 0) return [...verses];
  const byName = new Map<string, XmlElement>();
  for (const verse of verses) {
    const key = (verse.attributes.name ?? "").toLowerCase();
    if (!byName.has(key)) byName.set(key, verse);
  }
  const sung: XmlElement[] = [];
  for (const name of order) {
    const verse = byName.get(name.toLowerCase());
    if (verse === undefined) {
      problems.push(`the verse order names "${name}", which the song does not have`);
    } else if (!sung.includes(verse)) {
      sung.push(verse);
    }
  }
  for (const verse of verses) {
    if (sung.includes(verse)) continue;
    sung.push(verse);
    problems.push(`the verse "${verse.attributes.name ?? ""}" is not in the verse order: kept at the end`);
  }
  return sung;
}

/** v1 verse, c chorus, b bridge, p pre-chorus, e ending; i (intro) and o (other) are other parts. */
function kindOfName(name: string): SectionKind {
  const kinds: Readonly<Record<string, SectionKind>> = { v: "verse", c: "chorus", b: "bridge", p: "pre-chorus", e: "tag" };
  return kinds[name.charAt(0).toLowerCase()] ?? "other";
}

interface VerseLine {
  readonly text: string;
  readonly hasChord: boolean;
}

/**
 * The lines of a verse: every <lines> element starts a new line, and so do <br/> and, in files of
 * OpenLyrics before 0.8, every <line>. Line breaks in the XML text are only layout.
 */
function verseLines(verse: XmlElement): VerseLine[] {
  const lines: VerseLine[] = [];
  let text = "";
  let hasChord = false;
  const breakLine = () => {
    const cleaned = cleanLine(text);
    if (cleaned !== "" || hasChord) lines.push({ text: cleaned, hasChord });
    text = "";
    hasChord = false;
  };
  const walk = (nodes: readonly XmlNode[]): void => {
    for (const node of nodes) {
      if ("text" in node) {
        text += node.text;
      } else if (node.name === "br") {
        breakLine();
      } else if (node.name === "comment") {
        // Notes to the singers, not words to sing.
      } else if (node.name === "chord") {
        hasChord = true;
        // Since OpenLyrics 0.9 a chord may wrap the syllables it is sung on.
        walk(node.children);
      } else if (node.name === "line" || node.name === "lines") {
        breakLine();
        walk(node.children);
        breakLine();
      } else {
        walk(node.children);
      }
    }
  };
  walk(verse.children.filter((node) => !("text" in node)));
  breakLine();
  return lines;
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

function textOf(element: XmlElement | undefined): string {
  if (!element) return "";
  const collect = (nodes: readonly XmlNode[]): string =>
    nodes.map((node) => ("text" in node ? node.text : collect(node.children))).join("");
  return cleanLine(collect(element.children));
}
