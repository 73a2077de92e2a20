// Songs read from other programs' files, made into own hymns: the conversion, how a duplicate is
// recognised, and what the summary of an import says about the files it refused. Pure: the reading
// is the shared readers', the saving the host's.

import { LIMITS, REFUSAL_TEXT } from "../../build/protocol/messages";
import type { ReadingLimits, Refusal, Song } from "../../song-files/song.ts";
import type { OwnHymn, OwnHymnPart, PartKind } from "./own";
import type { HymnRecord } from "./records";
import { foldText } from "./search";

/** Why a file gave no hymn, as the summary says it. */
export const REFUSAL_REASON: Readonly<Record<Refusal, string>> = {
  "too-large": "ficheiro grande demais (mais de 1 MiB)",
  empty: "ficheiro vazio",
  binary: "não é texto",
  control: "tem caracteres de controlo",
  "malformed-xml": "XML mal formado",
  doctype: "tem uma declaração DOCTYPE, que não se lê",
  "not-a-song": "não é um cântico",
  "no-lyrics": "não tem nenhuma linha de letra",
  format: "formato que não se lê (lêem-se .xml, .cho, .chordpro, .chopro, .crd, .pro e .txt)",
};

/** Why the host did not read a file it was handed; "too-many" names the host's bounds on one choice (core/chosen_files.hpp). */
export const SKIPPED_REASON: Readonly<Record<string, string>> = {
  "too-large": REFUSAL_REASON["too-large"],
  unreadable: "não foi possível ler o ficheiro",
  "too-many": "ficheiros demais de uma vez (no máximo 5000, 32 MiB)",
};


/** Where the readers may stop a song: past these the host would refuse it anyway. */
export const READING_LIMITS: ReadingLimits = { parts: LIMITS.hymnParts, partLines: LIMITS.hymnPartLines, lineLength: LIMITS.hymnLineChars };

const LETTER: Readonly<Record<PartKind, string>> = { verse: "v", chorus: "c", bridge: "b", "pre-chorus": "p", ending: "e" };

/** The file's label as a part name the host takes for its kind ("v1", "c", "b2", "v1a"), else "". */
function partNameOf(kind: PartKind, label: string): string {
  const name = label.trim().toLowerCase();
  const m = /^([vcbpe])([1-9][0-9]*)?[a-z]?$/.exec(name);
  if (!m || m[1] !== LETTER[kind]) return "";
  const digits = m[2]?.length ?? 0;
  return (kind === "verse" ? digits >= 1 && digits <= 3 : digits <= 2) ? name : "";
}

/**
 * Names every part: a file's own name where it is one and free, else the next free name of its
 * kind. Each kind's search for a free name goes on from where its last one stopped (the names
 * taken only grow, so none below it comes free), which keeps the whole in proportion to the parts.
 */
export function nameParts(parts: readonly { kind: PartKind; label: string }[]): string[] {
  const names = parts.map((part) => partNameOf(part.kind, part.label));
  const taken = new Set<string>();
  names.forEach((name, i) => {
    if (name !== "" && taken.has(name)) names[i] = "";
    else if (name !== "") taken.add(name);
  });
  const next = new Map<string, number>();
  return names.map((name, i) => {
    if (name !== "") return name;
    const letter = LETTER[parts[i]!.kind];
    let n = next.get(letter) ?? (letter === "v" ? 1 : 0);
    const named = () => (n === 0 ? letter : `${letter}${n}`);
    while (taken.has(named())) n = n === 0 ? 2 : n + 1;
    taken.add(named());
    next.set(letter, n);
    return named();
  });
}

const clean = (text: string) => text.trim();
const unique = (texts: readonly string[], besides: string) => [...new Set(texts.map(clean).filter((text) => text !== "" && text !== besides))];

/** The file's name without its folders and extension: the title of a song whose file gives none. */
export function titleFromFileName(fileName: string): string {
  const leaf = fileName.split("/").at(-1) ?? fileName;
  return leaf.replace(/\.[^.]+$/, "").trim() || leaf;
}

/**
 * The own hymn a song becomes, identity included (a file of ours carries it), or why it cannot
 * become one. Parts without a lyric line are left out, and the singing order follows them.
 */
export function songToOwnHymn(song: Song, fileName: string): { hymn: OwnHymn } | { refused: string } {
  const title = clean(song.title) || titleFromFileName(fileName);
  const kept = song.parts.map((part, index) => ({ part, index })).filter(({ part }) => part.lines.some((line) => line.trim() !== ""));
  // Refused before anything is made of it: a song read only up to a limit, or with more parts
  // than a hymn may have.
  if (song.beyond !== undefined || kept.length > LIMITS.hymnParts) return { refused: REFUSAL_TEXT["too-long"]! };
  if (kept.length === 0) return { refused: REFUSAL_REASON["no-lyrics"] };
  const names = nameParts(kept.map(({ part }) => part));
  const nameAt = new Map(kept.map(({ index }, i) => [index, names[i]!]));
  const parts: OwnHymnPart[] = kept.map(({ part }, i) => ({ kind: part.kind, name: names[i]!, lines: [...part.lines] }));
  const order = song.order.flatMap((index) => {
    const name = nameAt.get(index);
    return name === undefined ? [] : [name.charAt(0).toUpperCase() + name.slice(1)];
  });
  const hymn: OwnHymn = {
    identity: song.identity,
    title,
    otherTitles: unique(song.otherTitles, title),
    code: clean(song.code),
    reference: clean(song.reference),
    parts,
    order: order.join(" "),
    authors: unique(song.authors, ""),
    copyright: clean(song.copyright),
    ccli: song.ccli,
  };
  const singles = [hymn.title, ...hymn.otherTitles, hymn.code, hymn.reference, hymn.order, ...hymn.authors, hymn.copyright, hymn.ccli];
  // What the host would refuse as too long (the table's limits, and a save that would not fit in a
  // page's message), said as the host's refusal is: the same limits as a file in its folder meets.
  const tooLong =
    singles.some((text) => [...text].length > LIMITS.hymnFieldChars) ||
    parts.length > LIMITS.hymnParts ||
    parts.some((part) => part.lines.length > LIMITS.hymnPartLines || part.lines.some((line) => [...line].length > LIMITS.hymnLineChars)) ||
    utf8Bytes(JSON.stringify({ type: "save-hymn", handle: LIMITS.maxSafeInteger, hymn })) > LIMITS.pageMessageBytes;
  if (tooLong) return { refused: REFUSAL_TEXT["too-long"]! };
  return { hymn };
}

/** How many bytes `text` takes in UTF-8, as the host counts a page's message. */
function utf8Bytes(text: string): number {
  let bytes = 0;
  for (const char of text) {
    const code = char.codePointAt(0)!;
    bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  }
  return bytes;
}

/** What two hymns must share to be one: the title and the first lyric line, folded as the search folds. */
export function duplicateKey(title: string, firstLine: string): string {
  const fold = (text: string) => foldText(text).trim().replace(/\s+/g, " ");
  return `${fold(title)}\n${fold(firstLine)}`;
}

export function hymnKey(hymn: OwnHymn): string {
  const first = hymn.parts.flatMap((part) => part.lines).find((line) => line.trim() !== "") ?? "";
  return duplicateKey(hymn.title, first);
}

/** The keys of the hymns already there, the collection's and the own ones alike. */
export function recordKeys(records: readonly HymnRecord[]): Map<string, HymnRecord> {
  const keys = new Map<string, HymnRecord>();
  for (const record of records) {
    const first = record.lyrics.find((line) => line.trim() !== "") ?? "";
    const key = duplicateKey(record.title, first);
    if (!keys.has(key)) keys.set(key, record);
  }
  return keys;
}

/** The summary's first line: "3 importados, 1 recusado". */
export function importHeading(imported: number, refused: number): string {
  const words = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;
  return `${words(imported, "importado", "importados")}, ${words(refused, "recusado", "recusados")}`;
}
