// The hymn records of the church's own hymns, derived from the host's entries, and the order the
// list shows them in.

import { partNames, type OwnHymn, type OwnHymnEntry } from "./own";
import type { HymnRecord, SequenceStep } from "./records";

/**
 * The slides an order names, or undefined where the order is empty or names no part. A token is
 * matched to a part's name without regard to case, and "C" also finds "c1" (and "C1" finds "c"), so
 * that either way of writing the first of a kind works. Unknown tokens are passed over.
 */
function orderedSequence(hymn: OwnHymn): SequenceStep[] | undefined {
  const tokens = hymn.order.split(/[\s,]+/).filter((token) => token !== "");
  if (tokens.length === 0) return undefined;
  const names = partNames(hymn.parts);
  const byName = new Map<string, number>();
  names.forEach((name, index) => {
    const key = name.toLowerCase();
    if (!byName.has(key)) byName.set(key, index);
    const bare = /^([a-z-]+)1$/.exec(key);
    if (bare && !byName.has(bare[1]!)) byName.set(bare[1]!, index);
    if (/^[a-z-]+$/.test(key) && !byName.has(`${key}1`)) byName.set(`${key}1`, index);
  });
  const steps: SequenceStep[] = [];
  let verse = 0;
  for (const token of tokens) {
    const index = byName.get(token.toLowerCase());
    if (index === undefined) continue;
    const part = hymn.parts[index]!;
    if (part.kind === "chorus") steps.push({ type: "chorus", number: Math.max(verse, 1), lines: part.lines });
    else steps.push({ type: "verse", number: ++verse, lines: part.lines });
  }
  return steps.length === 0 ? undefined : steps;
}

/** What a hymn's slides are made from: worked out from its parts when a view first asks. */
interface Sung {
  readonly verses: readonly (readonly string[])[];
  readonly chorus: readonly string[];
  readonly sequence: readonly SequenceStep[] | undefined;
}

function sung(hymn: OwnHymn): Sung {
  const chorusPart = hymn.parts.find((part) => part.kind === "chorus");
  const sequence = orderedSequence(hymn);
  return Object.freeze({
    verses: Object.freeze(hymn.parts.filter((part) => part.kind !== "chorus").map((part) => Object.freeze(part.lines.filter((line) => line !== "")))),
    chorus: Object.freeze(chorusPart ? chorusPart.lines.filter((line) => line !== "") : []),
    sequence: sequence && Object.freeze(sequence),
  });
}

/**
 * The record of an own hymn. Its words are not copied into it: the verses, the chorus and the
 * order's slides are made from the hymn's parts the first time a view reads them (kept from then
 * on, for that one hymn), and the lyrics, which the search folds once, each time they are read. A
 * library of thousands of own hymns reads the words of one or two at a time.
 */
class OwnHymnRecord implements HymnRecord {
  readonly id: number;
  readonly number: string;
  readonly title: string;
  readonly category: string;
  readonly otherTitles: readonly string[];
  readonly own: OwnHymnEntry;
  #sung: Sung | undefined;

  constructor(entry: OwnHymnEntry) {
    const { hymn } = entry;
    this.id = entry.id;
    this.number = hymn.code;
    this.title = hymn.title;
    // The collection's " - " stands for a reference its data lacks; an own hymn written without
    // one shows none.
    this.category = hymn.reference;
    this.otherTitles = hymn.otherTitles;
    this.own = entry;
  }

  private get sung(): Sung {
    return (this.#sung ??= sung(this.own.hymn));
  }

  get verses(): readonly (readonly string[])[] {
    return this.sung.verses;
  }

  get chorus(): readonly string[] {
    return this.sung.chorus;
  }

  get sequence(): readonly SequenceStep[] | undefined {
    return this.sung.sequence;
  }

  get lyrics(): readonly string[] {
    return this.own.hymn.parts.flatMap((part) => part.lines);
  }
}

/**
 * The hymn record of one own hymn. Its number chip shows the code, its category the reference as
 * written (nothing when there is none); the first chorus is the chorus
 * and every other part counts as a verse, in its place, so that a hymn without an order follows
 * the collection's rule (the chorus after each verse). With an order, the slides follow the order.
 */
export function deriveOwnHymn(entry: OwnHymnEntry): HymnRecord {
  return new OwnHymnRecord(entry);
}

/** 0 for a number, 1 for another code, 2 for none: the three groups of the own hymns' order. */
function codeGroup(code: string): number {
  if (code === "") return 2;
  return /^\d+$/.test(code) ? 0 : 1;
}

const collator = new Intl.Collator("pt", { numeric: true, sensitivity: "base" });

/** A record with what orders it worked out once, not at each of the comparisons a sort makes. */
interface Keyed {
  readonly record: HymnRecord;
  readonly group: number;
  readonly value: number;
}

function keyed(record: HymnRecord): Keyed {
  return { record, group: codeGroup(record.number), value: Number(record.number) };
}

function compareKeyed(a: Keyed, b: Keyed): number {
  if (a.group !== b.group) return a.group - b.group;
  const byCode = a.group === 0 ? a.value - b.value : a.group === 1 ? collator.compare(a.record.number, b.record.number) : 0;
  if (byCode !== 0) return byCode;
  const byTitle = collator.compare(a.record.title, b.record.title);
  if (byTitle !== 0) return byTitle;
  // Two copies of one hymn, or two hymns of one title: by file, then by handle, so that the order
  // is the same however the list came to be.
  const fileA = a.record.own?.file ?? "";
  const fileB = b.record.own?.file ?? "";
  if (fileA !== fileB) return fileA < fileB ? -1 : 1;
  return (a.record.own?.handle ?? 0) - (b.record.own?.handle ?? 0);
}

/**
 * Orders own hymn records: numbers in numeric order, then codes ("S2" before "S12"), then the
 * hymns without one by title; ties by file name.
 */
export function compareOwnHymns(a: HymnRecord, b: HymnRecord): number {
  return compareKeyed(keyed(a), keyed(b));
}

/** The records of the host's own hymns, in their list order (as {@link compareOwnHymns} has it), as a frozen list. */
export function deriveOwnHymns(entries: readonly OwnHymnEntry[]): readonly HymnRecord[] {
  const all = entries.map((entry) => keyed(deriveOwnHymn(entry)));
  all.sort(compareKeyed);
  return Object.freeze(all.map((item) => item.record));
}

/**
 * The records of `entries`, made from `previous` (the records of an earlier list): a record whose
 * entry is still listed, the same object, is kept where it was, and only the entries new to the
 * list are made into records and put in their places. A change to one hymn of thousands then costs
 * a few comparisons, not a sort of them all.
 */
export function updateOwnHymns(previous: readonly HymnRecord[], entries: readonly OwnHymnEntry[]): readonly HymnRecord[] {
  const listed = new Set(entries);
  const kept = previous.filter((record) => record.own !== undefined && listed.has(record.own));
  const known = new Set(kept.map((record) => record.own));
  const added = entries.filter((entry) => !known.has(entry));
  if (added.length === 0 && kept.length === previous.length) return previous;
  if (added.length > kept.length) return deriveOwnHymns(entries);
  const out = kept.map(keyed);
  for (const entry of added) {
    const item = keyed(deriveOwnHymn(entry));
    let low = 0;
    let high = out.length;
    while (low < high) {
      const middle = (low + high) >>> 1;
      if (compareKeyed(out[middle]!, item) <= 0) low = middle + 1;
      else high = middle;
    }
    out.splice(low, 0, item);
  }
  return Object.freeze(out.map((item) => item.record));
}
