/**
 * A church's folder of own hymns, made up: OpenLyrics files as Orvanel writes them, their verses
 * and choruses drawn from the shipped collection's stanzas, so that a search finds words in them as
 * it does in the collection. Each has three to six verses and most a chorus, more lines than the
 * collection's middle hymn (16): files of 1.0 to 2.3 KB, 1.6 KB in the middle. The same seed gives
 * the same files, names and identities on every run.
 */
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { APP_ID, repoRoot } from "./app";

interface CorpusHymn {
  title: string;
  verses: string[];
  chorus: string;
}

/** A small, fast, seedable generator (mulberry32): the same seed gives the same folder. */
function generator(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}

const escape = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

/** The corpus's stanzas, each a list of lines. */
function corpusStanzas(): { verses: string[][]; choruses: string[][] } {
  const corpus = JSON.parse(readFileSync(join(repoRoot, "data/hymns.json"), "utf8")) as CorpusHymn[];
  const lines = (text: string) => text.split("\\n").map((line) => line.trim()).filter((line) => line !== "");
  return {
    verses: corpus.flatMap((hymn) => hymn.verses.map(lines)).filter((stanza) => stanza.length > 0),
    choruses: corpus.map((hymn) => lines(hymn.chorus)).filter((stanza) => stanza.length > 0),
  };
}

/** One generated hymn: its file name and the file's text. */
export interface OwnHymnFile {
  name: string;
  title: string;
  text: string;
}

/**
 * `count` own hymns: about two in five numbered ("12"), two in five with a code ("S12", "J3"), the
 * rest with neither; three to six verses, a chorus in most, an order in some, a reference line and
 * an author in about half.
 */
export function ownHymnFiles(count: number, seed = 24): OwnHymnFile[] {
  const random = generator(seed);
  const pick = <T>(items: readonly T[]): T => items[Math.floor(random() * items.length)]!;
  const { verses, choruses } = corpusStanzas();
  const authors = ["Ana Matsinhe", "João Cossa", "Maria Tembe", "Pedro Nhantumbo", "Grupo Coral Jovem", "Rute Sitoe"];
  const books = ["S", "J", "C", "CJ"];
  const files: OwnHymnFile[] = [];
  const taken = new Set<string>();
  for (let i = 0; i < count; i++) {
    const parts: { name: string; lines: string[] }[] = [];
    const verseCount = 3 + Math.floor(random() * 4);
    for (let v = 1; v <= verseCount; v++) parts.push({ name: `v${v}`, lines: pick(verses) });
    const withChorus = random() < 0.7;
    if (withChorus) parts.push({ name: "c", lines: pick(choruses) });
    const firstLine = parts[0]!.lines[0]!.replace(/[,;:.!?]+$/, "");
    let title = firstLine;
    for (let n = 2; taken.has(title.toLowerCase()); n++) title = `${firstLine} ${n}`;
    taken.add(title.toLowerCase());

    const kind = random();
    const code = kind < 0.4 ? String(1 + i) : kind < 0.8 ? `${pick(books)}${1 + Math.floor(random() * 300)}` : "";
    const order =
      withChorus && random() < 0.4 ? parts.filter((part) => part.name !== "c").flatMap((part) => [part.name, "c"]).join(" ") : "";
    const identity = Array.from({ length: 32 }, () => Math.floor(random() * 16).toString(16)).join("");
    const uuid = `${identity.slice(0, 8)}-${identity.slice(8, 12)}-4${identity.slice(13, 16)}-a${identity.slice(17, 20)}-${identity.slice(20, 32)}`;
    const properties = [
      `    <titles>\n      <title>${escape(title)}</title>\n    </titles>`,
      random() < 0.5 ? `    <authors>\n      <author>${escape(pick(authors))}</author>\n    </authors>` : "",
      order !== "" ? `    <verseOrder>${order}</verseOrder>` : "",
      code !== "" ? `    <songbooks>\n      <songbook name="Meus hinos" entry="${code}"/>\n    </songbooks>` : "",
      `    <comments>\n      <comment>orvanel-id: ${uuid}</comment>` +
        (random() < 0.5 ? `\n      <comment>orvanel-reference: ${1 + Math.floor(random() * 500)} - ${escape(pick(verses)[0]!)}</comment>` : "") +
        `\n    </comments>`,
    ].filter((line) => line !== "");
    const lyrics = parts.map((part) => `    <verse name="${part.name}">\n      <lines>${part.lines.map(escape).join("<br/>")}</lines>\n    </verse>`);
    const text =
      `<?xml version="1.0" encoding="UTF-8"?>\n` +
      `<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9" createdIn="Orvanel 0.1.0" modifiedIn="Orvanel 0.1.0" modifiedDate="2026-12-01T10:00:00Z">\n` +
      `  <properties>\n${properties.join("\n")}\n  </properties>\n  <lyrics>\n${lyrics.join("\n")}\n  </lyrics>\n</song>\n`;
    files.push({ name: `${title.replace(/[/\\:*?"<>|]/g, " ")}.xml`, title, text });
  }
  return files;
}

/** The own hymns' folder of a data home (XDG_DATA_HOME). */
export function hymnsFolder(dataHome: string): string {
  return join(dataHome, APP_ID, "hymns");
}

/** Writes `count` generated own hymns into the own hymns' folder of `dataHome`; returns them. */
export function writeOwnHymns(dataHome: string, count: number, seed?: number): OwnHymnFile[] {
  const folder = hymnsFolder(dataHome);
  mkdirSync(folder, { recursive: true, mode: 0o700 });
  const files = ownHymnFiles(count, seed);
  for (const file of files) writeFileSync(join(folder, file.name), file.text);
  return files;
}
