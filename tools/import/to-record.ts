// From a song as the shared readers (song-files/) found it to a corpus record. The corpus form
// has a title, a reference, verses in singing order and one chorus; whatever a song holds beyond
// that is put where it sensibly goes and named in a report line, so that nothing is dropped in
// silence.

import { LINE_SEPARATOR, type CorpusRecord } from "../../corpus-form/record.ts";
import type { PartKind, Song, SongPart } from "../../song-files/index.ts";

/** A corpus record still without its id, which depends on the whole collection (numberSongs). */
export type UnnumberedRecord = Omit<CorpusRecord, "id">;

export interface ConvertedSong {
  readonly record: UnnumberedRecord;
  /** The song's number: its own code, else its entry in the first songbook; "" when none. */
  readonly entry: string;
  /** The reader's problems, then the mapping's; one sentence each. */
  readonly problems: readonly string[];
}

const KIND_NAMES: Readonly<Record<Exclude<PartKind, "verse" | "chorus">, string>> = {
  bridge: "bridge",
  "pre-chorus": "pre-chorus",
  ending: "ending",
};

// The corpus joins a verse's lines with the two characters backslash and n, so a lyric holding
// them ("C:\nada") would be shown as two lines. A word joiner between them keeps the line one
// and looks the same.
const WORD_JOINER = "\u2060";

/**
 * One lyric line as the corpus holds it: a tab or line break inside it becomes a space (the corpus
 * forbids both), runs of spaces left by removed chords become one, and the ends are trimmed.
 */
export function cleanLine(text: string): string {
  return text.replace(/\s+/g, " ").trim();
}

/**
 * Maps one song to its corpus record. `fileTitle` stands in for a missing title (the file's name
 * without its extension). Each part is sung once, at its first place in the singing order. The
 * first chorus is the chorus; a chorus that only repeats it is the same chorus sung again; every
 * other part becomes a verse in its place.
 */
export function toRecord(song: Song, fileTitle: string): ConvertedSong {
  const problems = [...song.problems];
  let title = cleanLine(song.title);
  if (title === "") {
    title = fileTitle;
    problems.push(`no title: the file name "${fileTitle}" is used`);
  }
  if (song.otherTitles.length > 0) {
    problems.push(`other titles left out: ${song.otherTitles.map((other) => `"${cleanLine(other)}"`).join(", ")}`);
  }
  const credits = [
    song.authors.length > 0 ? (song.authors.length === 1 ? "the author" : "the authors") : "",
    song.copyright !== "" ? "the copyright" : "",
    song.ccli !== "" ? "the CCLI number" : "",
  ].filter(Boolean);
  if (credits.length > 0) problems.push(`left out, as the corpus has no place for it: ${credits.join(", ")}`);

  const verses: string[] = [];
  let chorus: string | undefined;
  let joined = 0;
  const sung = inSingingOrder(song);
  for (const part of sung.slice(sung.length - unsungCount(song))) {
    problems.push(`the part${quotedLabel(part)} the verse order leaves out kept at the end`);
  }
  for (const part of sung) {
    const lines = part.lines.map(cleanLine).filter((line) => line !== "");
    if (lines.length === 0) continue;
    const text = lines
      .map((line) => {
        const kept = line.replaceAll(LINE_SEPARATOR, `\\${WORD_JOINER}n`);
        if (kept !== line) joined++;
        return kept;
      })
      .join(LINE_SEPARATOR);
    if (part.kind === "verse") {
      verses.push(text);
    } else if (part.kind === "chorus" && chorus === undefined) {
      chorus = text;
    } else if (part.kind === "chorus" && text === chorus) {
      // Sheets often write the chorus out after every verse; the corpus holds it once.
    } else {
      verses.push(text);
      const what = part.kind === "chorus" ? "a second, different chorus" : `${article(part)} ${KIND_NAMES[part.kind]}`;
      problems.push(`${what}${quotedLabel(part)} kept as verse ${verses.length}`);
    }
  }
  if (joined > 0) {
    problems.push(
      `${joined === 1 ? "a line holds" : `${joined} lines hold`} a backslash before "n": a word joiner (U+2060) put between them, so that the corpus does not break the line there`,
    );
  }
  if (verses.length === 0 && chorus !== undefined) {
    // A record's chorus is shown after its first verse; with no verse it would not be shown.
    verses.push(chorus);
    chorus = undefined;
    problems.push("no verse: the chorus kept as verse 1");
  }
  if (verses.length === 0) problems.push("no lyrics");

  const [first, ...others] = song.songbooks;
  if (first !== undefined && others.length > 0 && song.code === "") {
    const named = [first.entry.trim(), first.name.trim()].filter(Boolean).join(" - ");
    problems.push(
      `${song.songbooks.length} songbooks: the reference names them all, the number comes from the first ("${named}")`,
    );
  }
  return {
    record: { title, reference: cleanLine(song.reference), verses, chorus: chorus ?? "" },
    entry: cleanLine(song.code !== "" ? song.code : (song.songbooks[0]?.entry ?? "")),
    problems,
  };
}

/** Each part once, at its first place in the singing order; parts the order never sings, after. */
function inSingingOrder(song: Song): SongPart[] {
  if (song.order.length === 0) return [...song.parts];
  const indices = [...new Set(song.order)];
  const unsung = song.parts.map((_, index) => index).filter((index) => !indices.includes(index));
  return [...indices, ...unsung].map((index) => song.parts[index]!);
}

function unsungCount(song: Song): number {
  return song.order.length === 0 ? 0 : song.parts.filter((_, index) => !song.order.includes(index)).length;
}

function article(part: SongPart): string {
  if (part.label !== "") return "the";
  return part.kind === "ending" ? "an" : "a";
}

function quotedLabel(part: SongPart): string {
  return part.label === "" ? "" : ` "${part.label}"`;
}

/** A song of the collection as numberSongs sees it. */
export interface SongToNumber {
  readonly title: string;
  readonly entry: string;
  /** How report lines name the song, e.g. `hinos/castelo.xml: "Castelo forte"`. */
  readonly name: string;
}

export interface Numbering {
  /** The id of each song, in the order the songs were given. */
  readonly ids: readonly number[];
  readonly problems: readonly string[];
}

const titleOrder = new Intl.Collator("pt", { sensitivity: "base", numeric: true });

/**
 * Gives each song its id: its songbook entry when every song has a distinct whole entry number,
 * else 1, 2, 3… in the order of the titles (songs of the same title in the order given). When
 * entries are not used, each song that stands in their way gets a report line, and so does the
 * numbering itself.
 */
export function numberSongs(songs: readonly SongToNumber[]): Numbering {
  if (songs.length === 0) return { ids: [], problems: [] };
  const entries = songs.map(({ entry }) => wholeNumber(entry));
  const firstWithEntry = new Map<number, number>();
  const problems: string[] = [];
  // A collection that gives no entry at all (plain text has none) needs no line per song.
  const anyEntry = songs.some(({ entry }) => entry !== "");
  songs.forEach((song, index) => {
    if (!anyEntry) return;
    const entry = entries[index];
    if (entry === undefined) {
      problems.push(
        song.entry === ""
          ? `${song.name}: no songbook entry number`
          : `${song.name}: the entry "${song.entry}" is not a whole number`,
      );
      return;
    }
    const earlier = firstWithEntry.get(entry);
    if (earlier === undefined) firstWithEntry.set(entry, index);
    else problems.push(`${song.name}: the entry ${entry} is also that of ${songs[earlier]!.name}`);
  });
  if (anyEntry && problems.length === 0) return { ids: entries.map((entry) => entry!), problems };

  const byTitle = songs.map((_, index) => index);
  byTitle.sort((a, b) => titleOrder.compare(songs[a]!.title, songs[b]!.title) || a - b);
  const ids = new Array<number>(songs.length);
  byTitle.forEach((songIndex, position) => (ids[songIndex] = position + 1));
  problems.push(
    `the songs are numbered 1 to ${songs.length} by title, as not every song has a distinct whole entry number`,
  );
  return { ids, problems };
}

/** "42" and "042" are 42; "12a", "0", "" and "4.5" are no id. */
function wholeNumber(entry: string): number | undefined {
  if (!/^\d+$/.test(entry)) return undefined;
  const value = Number(entry);
  return value >= 1 && Number.isSafeInteger(value) ? value : undefined;
}
