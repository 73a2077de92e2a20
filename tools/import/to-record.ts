// From a song as a reader found it to a corpus record. The corpus form has a title, a reference,
// verses in singing order and one chorus; whatever a song holds beyond that is put where it
// sensibly goes and named in a report line, so that nothing is dropped in silence.

import { LINE_SEPARATOR, type CorpusRecord } from "../../corpus-form/record.ts";
import { cleanLine, type ImportedSong, type Section, type SectionKind } from "./song.ts";

/** A corpus record still without its id, which depends on the whole collection (numberSongs). */
export type UnnumberedRecord = Omit<CorpusRecord, "id">;

export interface ConvertedSong {
  readonly record: UnnumberedRecord;
  /** The entry in the first songbook, as written; "" when there is none. */
  readonly entry: string;
  /** The reader's problems, then the mapping's; one sentence each. */
  readonly problems: readonly string[];
}

const KIND_NAMES: Readonly<Record<Exclude<SectionKind, "verse" | "chorus">, string>> = {
  bridge: "bridge",
  "pre-chorus": "pre-chorus",
  tag: "tag",
  other: "part",
};

/**
 * Maps one song to its corpus record. `fileTitle` stands in for a missing title (the file's name
 * without its extension). The first chorus is the chorus; a chorus that only repeats it is the
 * same chorus sung again; every other part becomes a verse in its place.
 */
export function toRecord(song: ImportedSong, fileTitle: string): ConvertedSong {
  const problems = [...song.problems];
  let title = cleanLine(song.title);
  if (title === "") {
    title = fileTitle;
    problems.push(`no title: the file name "${fileTitle}" is used`);
  }

  const verses: string[] = [];
  let chorus: string | undefined;
  for (const section of song.sections) {
    if (section.lines.length === 0) continue;
    const text = section.lines.join(LINE_SEPARATOR);
    if (section.kind === "verse") {
      verses.push(text);
    } else if (section.kind === "chorus" && chorus === undefined) {
      chorus = text;
    } else if (section.kind === "chorus" && text === chorus) {
      // Sheets often write the chorus out after every verse; the corpus holds it once.
    } else {
      verses.push(text);
      const what =
        section.kind === "chorus" ? "a second, different chorus" : `${article(section)} ${KIND_NAMES[section.kind]}`;
      problems.push(`${what}${quotedLabel(section)} kept as verse ${verses.length}`);
    }
  }
  if (verses.length === 0 && chorus !== undefined) {
    // A record's chorus is shown after its first verse; with no verse it would not be shown.
    verses.push(chorus);
    chorus = undefined;
    problems.push("no verse: the chorus kept as verse 1");
  }
  if (verses.length === 0) problems.push("no lyrics");

  const [first, ...others] = song.songbooks;
  const references = song.songbooks.map(({ name, entry }) => [entry.trim(), name.trim()].filter(Boolean).join(" - "));
  if (others.length > 0) {
    problems.push(
      `${song.songbooks.length} songbooks: the reference names them all, the number comes from the first ("${references[0]}")`,
    );
  }
  return {
    record: {
      title,
      reference: cleanLine(references.filter(Boolean).join("; ")),
      verses,
      chorus: chorus ?? "",
    },
    entry: first?.entry.trim() ?? "",
    problems,
  };
}

function article(section: Section): string {
  return section.label === "" ? "a" : "the";
}

function quotedLabel(section: Section): string {
  return section.label === "" ? "" : ` "${section.label}"`;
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
