// The one shape every song file is read into, by the build-time import and by the running page
// alike. A reader only says what the file holds; each user of the readers decides where a part
// goes (a corpus record, an own hymn).

/** The part kinds of OpenLyrics 0.9, which the own hymns also use. */
export type PartKind = "verse" | "chorus" | "bridge" | "pre-chorus" | "ending";

export interface SongPart {
  readonly kind: PartKind;
  /** The file's own name for the part ("v1", "Coro", "Verse 2"), or "" when it gives none. */
  readonly label: string;
  /** The lyric lines, free of chords and of the file's layout. */
  readonly lines: readonly string[];
}

export interface Songbook {
  readonly name: string;
  /** The song's entry in that book, as written ("42", "12a"); "" when none is given. */
  readonly entry: string;
}

/** One song as a reader found it in a file. */
export interface Song {
  /** The own hymn's identity an OpenLyrics file of ours carries (a lower-case UUID), else "". */
  readonly identity: string;
  /** "" when the file gives none; the caller then names the song after the file. */
  readonly title: string;
  readonly otherTitles: readonly string[];
  /** The own hymn's number or code (the entry in the book "Meus hinos"), else "". */
  readonly code: string;
  /** The reference line the file carries, else one made of its songbooks ("42 - Hinário"), else "". */
  readonly reference: string;
  /** The songbooks the file names, except "Meus hinos" when it gave the code. */
  readonly songbooks: readonly Songbook[];
  /** Each part once, in the order the file holds them. */
  readonly parts: readonly SongPart[];
  /** Indices into `parts` in singing order, repeats included; [] when the parts are sung as they stand. */
  readonly order: readonly number[];
  readonly authors: readonly string[];
  readonly copyright: string;
  readonly ccli: string;
  /** What was left out or placed elsewhere, one English sentence each, without the file's name. */
  readonly problems: readonly string[];
  /**
   * The limit the song passed, when its reader was given limits: the reader stopped there, so the
   * parts are only those read before it.
   */
  readonly beyond?: LimitPassed;
}

/**
 * Where a reader may stop reading a song: past any of these its user has no use for the rest (the
 * running page's own hymns have such limits; the build's import has none).
 */
export interface ReadingLimits {
  /** Parts that hold a lyric line. */
  readonly parts: number;
  /** Lines of one part. */
  readonly partLines: number;
  /** Characters (code points) of one lyric line. */
  readonly lineLength: number;
}

export type LimitPassed = "parts" | "part-lines" | "line-length";

/** Whether `line` has more than `limit` code points; looks at no more of it than it must. */
export function longerThan(line: string, limit: number): boolean {
  if (line.length <= limit) return false;
  if (line.length > 2 * limit) return true;
  let points = 0;
  for (let i = 0; i < line.length; i++) {
    const code = line.charCodeAt(i);
    // A high surrogate followed by a low one is one code point.
    if (code >= 0xd800 && code <= 0xdbff) {
      const next = line.charCodeAt(i + 1);
      if (next >= 0xdc00 && next <= 0xdfff) i++;
    }
    if (++points > limit) return true;
  }
  return false;
}

/**
 * The lines of `text`, split at CR LF, CR or LF as `split(/\r\n|\r|\n/)` would, one at a time: a
 * reader that stops early has not cut up the rest.
 */
export function* linesOf(text: string): Generator<string> {
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code !== 0x0a && code !== 0x0d) continue;
    yield text.slice(start, i);
    if (code === 0x0d && text.charCodeAt(i + 1) === 0x0a) i++;
    start = i + 1;
  }
  yield text.slice(start);
}

/** Why a file gives no song at all. */
export type Refusal =
  | "too-large"
  | "empty"
  | "binary"
  | "control"
  | "malformed-xml"
  | "doctype"
  | "not-a-song"
  | "no-lyrics"
  | "format";

/** The songs of one file, or why it has none; `detail` is English, for the build tool's report. */
export type FileReading =
  | { readonly songs: readonly Song[] }
  | { readonly refused: Refusal; readonly detail: string };

/** The reasons as the build tool's report writes them, followed by ": " and the `detail`. */
export const REFUSAL_TEXT: Readonly<Record<Refusal, string>> = {
  "too-large": "too large",
  empty: "empty",
  binary: "not text",
  control: "a control character",
  "malformed-xml": "not well-formed XML",
  doctype: "a DOCTYPE, which is never read",
  "not-a-song": "not an OpenLyrics song",
  "no-lyrics": "no lyrics",
  format: "not a supported format",
};

/** The file name endings read, in lower case with the dot. */
export const SONG_FILE_EXTENSIONS: readonly string[] = [".xml", ".cho", ".chordpro", ".chopro", ".crd", ".pro", ".txt"];

/** A song file is a few kilobytes; anything past this is no song file. */
export const MAX_SONG_FILE_BYTES = 1024 * 1024;

/** "1 line" / "3 lines": report sentences count things in words a reader expects. */
export function count(n: number, singular: string, plural = `${singular}s`): string {
  return `${n} ${n === 1 ? singular : plural}`;
}

/** A CCLI song number as OpenLyrics and the own hymns take it (digits, no leading zero), else "". */
export function checkedCcli(text: string, problems: string[]): string {
  if (text === "" || /^[1-9]\d{0,11}$/.test(text)) return text;
  problems.push(`the CCLI number "${text}" is no number: left out`);
  return "";
}

/** The reference line songbooks make: "42 - Hinário; 7 - Cantor Cristão". */
export function referenceOf(songbooks: readonly Songbook[]): string {
  return songbooks
    .map(({ name, entry }) => [entry.trim(), name.trim()].filter(Boolean).join(" - "))
    .filter(Boolean)
    .join("; ");
}
