// The search predicate and the section filter behind the hymn list, both pure, and the search that
// the shell keeps across keystrokes, which gives what the filter gives and filters less.

import type { HymnRecord } from "./records";

/** The destinations of the navigation sidebar; also the filter of the hymn list. */
export type Section = "library" | "favorites" | "history" | "service" | "mine" | "bible" | "settings";

/** The two search switches of the settings page: what a query looks at besides title and number. */
export interface SearchOptions {
  /** Search the category (the reference, or " - " when there is none). */
  readonly searchReference: boolean;
  /** Search each lyric line. */
  readonly searchLyrics: boolean;
}

/**
 * `text` as a search compares it: lower-cased with the locale-independent Unicode mapping, then
 * with its accents taken off (decomposed, and the combining marks dropped), so that "Graça",
 * "GRACA" and "graca" all read "graca". Each character folds on its own, so a text that holds a
 * query before folding still holds it after.
 */
export function foldText(text: string): string {
  const lower = text.toLowerCase();
  // Nearly every query, and most lines, are plain ASCII: nothing to decompose.
  return NON_ASCII.test(lower) ? lower.normalize("NFD").replace(COMBINING_MARKS, "") : lower;
}

const NON_ASCII = /[^\0-\x7f]/;
const COMBINING_MARKS = /\p{Mn}/gu;

/** The folded texts of one hymn that a query is tested against. */
interface FoldedHymn {
  readonly title: string;
  /** An own hymn's code, folded as a title is ("s12" finds "S12"); a number folds to itself. */
  readonly number: string;
  readonly otherTitles: readonly string[];
  readonly category: string;
  /**
   * The lyric lines, each folded, joined with "\n": one search of this text tests every line. A
   * needle without "\n" found in it lies within one line, as a match of each line by itself does.
   */
  readonly lyrics: string;
}

// Folded once per record, at its first search, and kept as long as the record: a keystroke then
// folds only the query. The records themselves stay as every view reads them.
const foldedHymns = new WeakMap<HymnRecord, FoldedHymn>();

function folded(hymn: HymnRecord): FoldedHymn {
  let texts = foldedHymns.get(hymn);
  if (!texts) {
    texts = {
      title: foldText(hymn.title),
      number: foldText(hymn.number),
      otherTitles: (hymn.otherTitles ?? []).map(foldText),
      category: foldText(hymn.category),
      lyrics: hymn.lyrics.map(foldText).join("\n"),
    };
    foldedHymns.set(hymn, texts);
  }
  return texts;
}

/** The query as it is matched: without blanks at either end, folded by {@link foldText}. */
export function searchNeedle(query: string): string {
  return foldText(query.trim());
}

/**
 * Whether `hymn` matches `query`. The query is trimmed, and query and texts are compared with case
 * and accents folded on both sides ("graca" finds "Graça"); the query is tested as a plain
 * substring of the title, an own hymn's other titles, the number or code, the category (when `searchReference` is on) and each lyric
 * line by itself (when `searchLyrics` is on), so a query never spans two lines. The empty query,
 * and one of blanks only, match every hymn. The costly lyrics test comes last.
 */
export function matchesQuery(hymn: HymnRecord, query: string, options: SearchOptions): boolean {
  return matchesNeedle(hymn, searchNeedle(query), options);
}

function matchesNeedle(hymn: HymnRecord, needle: string, options: SearchOptions): boolean {
  if (needle === "") return true;
  const texts = folded(hymn);
  if (texts.title.includes(needle)) return true;
  if (texts.number.includes(needle)) return true;
  if (texts.otherTitles.some((title) => title.includes(needle))) return true;
  if (options.searchReference && texts.category.includes(needle)) return true;
  if (!options.searchLyrics) return false;
  // A needle holding a line end must not match across two lines in the joined text: such a needle
  // (never typed into the field, which holds one line) is tested against each line by itself.
  return needle.includes("\n") ? hymn.lyrics.some((line) => foldText(line).includes(needle)) : texts.lyrics.includes(needle);
}

/** The hymn of `records` whose number is exactly `query` once trimmed ("42 " names hymn 42). */
export function hymnByNumber(records: readonly HymnRecord[], query: string): HymnRecord | undefined {
  const number = query.trim();
  return number === "" ? undefined : records.find((hymn) => hymn.number === number);
}

/**
 * The hymn a remote's number field names: a number ("12") or an own hymn's code ("S12", typed as
 * "s12" on a phone's keyboard just as well), once trimmed; none for anything else.
 */
export function hymnByCode(records: readonly HymnRecord[], code: string): HymnRecord | undefined {
  const wanted = code.trim().toUpperCase();
  return wanted === "" ? undefined : records.find((hymn) => hymn.number.toUpperCase() === wanted);
}

/**
 * The records of `records` to list for `section`, in corpus order: those that match the query,
 * narrowed in "favorites" to ids in `favorites` and in "history" to ids with a history entry.
 * Elements of `favorites` that are not numbers name no hymn; repeated ids list a hymn once.
 * "service" is the one section in another order: the hymns of `service` in its sequence, ids of
 * no hymn left out.
 */
export function filterHymns(
  records: readonly HymnRecord[],
  section: Section,
  query: string,
  favorites: readonly unknown[],
  history: readonly { readonly id: number }[],
  options: SearchOptions,
  service: readonly number[] = [],
): HymnRecord[] {
  const needle = searchNeedle(query);
  if (section === "service") {
    const byId = new Map(records.map((hymn) => [hymn.id, hymn]));
    return service.flatMap((id) => {
      const hymn = byId.get(id);
      return hymn && matchesNeedle(hymn, needle, options) ? [hymn] : [];
    });
  }
  if (section === "mine") return records.filter((hymn) => hymn.own !== undefined && matchesNeedle(hymn, needle, options));
  // Sets compare by SameValueZero, so a stored "1" (a string) never equals the id 1.
  let allowed: ReadonlySet<unknown> | undefined;
  if (section === "favorites") allowed = new Set(favorites);
  else if (section === "history") allowed = new Set(history.map((entry) => entry.id));
  return records.filter((hymn) => (allowed === undefined || allowed.has(hymn.id)) && matchesNeedle(hymn, needle, options));
}

/** How many needles a {@link HymnSearch} remembers the result of: more than a word typed and erased. */
export const REMEMBERED_NEEDLES = 64;

/**
 * The hymn list's search, which lives across keystrokes: `filter` gives exactly what {@link filterHymns}
 * gives for the same arguments, with less work. While the records, the section, the switches and
 * what the section narrows to (favourites, history, the order, compared by identity) stay the same,
 * the result of each needle is remembered (the last {@link REMEMBERED_NEEDLES} of them), so that:
 *
 * - a needle seen before gives its result again, the same list, at no cost (Backspace back to an
 *   earlier query);
 * - a needle that holds a remembered one ("senh" holds "sen") is tested only on that one's result,
 *   which holds every hymn it can match: a text that holds "senh" holds "sen". Filtering keeps
 *   the order, and the repeats of the service order with it. Of the remembered needles it holds, the
 *   one with the shortest result is taken.
 *
 * Any other change of the inputs starts afresh. The lists it returns are shared between calls,
 * hence read-only.
 */
export class HymnSearch {
  private inputs: SearchInputs | undefined;
  private readonly results = new Map<string, readonly HymnRecord[]>();

  filter(
    records: readonly HymnRecord[],
    section: Section,
    query: string,
    favorites: readonly unknown[],
    history: readonly { readonly id: number }[],
    options: SearchOptions,
    service: readonly number[] = [],
  ): readonly HymnRecord[] {
    const inputs: SearchInputs = { records, section, favorites, history, options, service };
    if (!this.inputs || !sameInputs(this.inputs, inputs)) {
      this.inputs = inputs;
      this.results.clear();
    }
    const needle = searchNeedle(query);
    const remembered = this.results.get(needle);
    if (remembered) {
      // Taken out and put back: the map's order is the order of last use, oldest first.
      this.results.delete(needle);
      this.results.set(needle, remembered);
      return remembered;
    }
    let base: readonly HymnRecord[] | undefined;
    for (const [earlier, result] of this.results) {
      if (needle.includes(earlier) && (base === undefined || result.length < base.length)) base = result;
    }
    const result = base
      ? base.filter((hymn) => matchesNeedle(hymn, needle, options))
      : filterHymns(records, section, query, favorites, history, options, service);
    this.results.set(needle, result);
    if (this.results.size > REMEMBERED_NEEDLES) this.results.delete(this.results.keys().next().value!);
    return result;
  }
}

interface SearchInputs {
  readonly records: readonly HymnRecord[];
  readonly section: Section;
  readonly favorites: readonly unknown[];
  readonly history: readonly { readonly id: number }[];
  readonly options: SearchOptions;
  readonly service: readonly number[];
}

/** Whether two calls list the same hymns for each needle: only what the section reads counts. */
function sameInputs(a: SearchInputs, b: SearchInputs): boolean {
  if (a.records !== b.records || a.section !== b.section) return false;
  if (a.options.searchReference !== b.options.searchReference || a.options.searchLyrics !== b.options.searchLyrics) return false;
  if (a.section === "favorites") return a.favorites === b.favorites;
  if (a.section === "history") return a.history === b.history;
  if (a.section === "service") return a.service === b.service;
  return true;
}
