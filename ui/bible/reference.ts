// Reading what an operator types into the Bible's search field ("Jo 3:16-18", "1Co 13", "Salmos
// 119:105", "John 3:16") as references, with the reference parser's Portuguese data first and its
// English data second. Only an entry that is references from end to end is read as such: anything
// else ("os 3 reis magos", "amor") is words to search for, which the caller does. Nothing here
// knows the chosen Bible: ui/bible/lookup.ts checks what is read against it.
import { bcv_parser } from "bible-passage-reference-parser/esm/bcv_parser.js";
import * as english from "bible-passage-reference-parser/esm/lang/en.js";
import * as portuguese from "bible-passage-reference-parser/esm/lang/pt.js";

// The parser's package exports its class's declarations but not the types they use: named here.
type PartialOptions = Parameters<bcv_parser["set_options"]>[0];
type AddBooksInterface = Parameters<bcv_parser["add_books"]>[0];
type OsisEntityInterface = ReturnType<bcv_parser["parsed_entities"]>[number];
type StartEndInterface = Extract<OsisEntityInterface, { start: unknown }>["start"];

/** Where a read reference starts: always a chapter and verse, the verse 1 when none was typed. */
export interface ReadStart {
  readonly book: string;
  readonly chapter: number;
  readonly verse: number;
}

/**
 * Where a read reference ends: `chapter` absent for the book's last, `verse` absent for the
 * chapter's last ("Sl 23" ends at Psalm 23's last verse, whatever this Bible counts).
 */
export interface ReadEnd {
  readonly book: string;
  readonly chapter?: number;
  readonly verse?: number;
}

/**
 * One reference as typed, not yet checked: a chapter or verse may be past the end of the book,
 * may be 0, and the end may come before the start ("Jo 3:18-16").
 */
export interface ReadReference {
  readonly start: ReadStart;
  readonly end: ReadEnd;
}

const OPTIONS: PartialOptions = {
  // Only the books' order is checked: a chapter or verse past the end ("Jo 22") is read as typed,
  // so that the check against the chosen Bible can say so, instead of the parser dropping it.
  passage_existence_strategy: "b",
  // The deuterocanonical books too ("Tobias 1"); a Bible without them says so when asked.
  testaments: "ona",
  // A chapter or verse 0 comes back, invalid, rather than not at all.
  invalid_passage_strategy: "include",
  // Each part of a list apart, with its place in the entry.
  sequence_combination_strategy: "separate",
  // "Jo 5-3" as two parts, which reading() rejoins and the check then finds reversed; the
  // parser's default would quietly read it as John 5:3.
  end_range_digits_strategy: "sequence",
  // What is typed is a query: "Jo 3 16" keeps its last number.
  captive_end_digits_strategy: "include",
};

/**
 * Names and short forms of Portugal that the parser's Portuguese data lacks (it leans Brazilian),
 * so that every name and short form in ui/bible/books.ts reads as its book. The parser bounds
 * each pattern and ignores case; accents are spelt out, as an operator may leave them off.
 */
const PORTUGAL_BOOKS: AddBooksInterface = {
  books: [
    { osis: ["1Chr"], regexp: /(?:1|I)\.?\s*Cr[oóô]nicas/ },
    { osis: ["2Chr"], regexp: /(?:2|II)\.?\s*Cr[oóô]nicas/ },
    { osis: ["Acts"], regexp: /Actos(?:\s+dos\s+Ap[oó]stolos)?|Act/ },
    { osis: ["Tob"], regexp: /Tb/ },
    { osis: ["GkEsth"], regexp: /Ester\s*\(grego\)|Et\s*gr/ },
    { osis: ["Sir"], regexp: /Ben\s*Sira|Ecl[io]/ },
    { osis: ["Bar"], regexp: /Br/ },
    { osis: ["EpJer"], regexp: /CJr/ },
    { osis: ["PrAzar"], regexp: /Ora[cç][aã]o\s+de\s+Azarias|OrAz/ },
    { osis: ["SgThree"], regexp: /C3J/ },
    { osis: ["PrMan"], regexp: /Ora[cç][aã]o\s+de\s+Manass[eé]s|OrMan/ },
  ],
};

let parsers: readonly bcv_parser[] | undefined;

/** Portuguese first, then English; made on first use, since each costs a few milliseconds. */
function languages(): readonly bcv_parser[] {
  if (!parsers) {
    const pt = new bcv_parser(portuguese).set_options(OPTIONS);
    pt.add_books(PORTUGAL_BOOKS);
    parsers = [pt, new bcv_parser(english).set_options(OPTIONS)];
  }
  return parsers;
}

/** One part of the entry as the parser found it, and where it lies in the entry. */
interface Part {
  readonly start: StartEndInterface;
  readonly end: StartEndInterface;
  readonly at: readonly [number, number];
}

// The parser marks "to the end" with 999, as a chapter or a verse it did not check.
const UNCHECKED = 999;

/** The parts of one parse, in the entry's order; a combined sequence is opened into its parts. */
function partsOf(entities: readonly OsisEntityInterface[]): Part[] {
  return entities.flatMap((entity): Part[] => {
    if (!("start" in entity)) return partsOf(entity.entities);
    return [{ start: entity.start, end: entity.end, at: entity.indices }];
  });
}

/**
 * Whether the entry outside the parts holds nothing but separators and the word "e": the parts
 * are the whole entry, so it is references and not words that happen to hold one ("os 3 reis").
 */
function coversEntry(parts: readonly Part[], entry: string): boolean {
  if (parts.length === 0) return false;
  let rest = "";
  let at = 0;
  for (const part of parts) {
    rest += ` ${entry.slice(at, part.at[0])}`;
    at = Math.max(at, part.at[1]);
  }
  rest += ` ${entry.slice(at)}`;
  return rest
    .split(/[\s,;.:\-–—&()]+/u)
    .every((word) => word === "" || word.toLowerCase() === "e");
}

/** A part's start and end as read, or undefined for a part with no book (never seen in practice). */
function toReference(start: StartEndInterface, end: StartEndInterface): ReadReference | undefined {
  if (start.b === undefined || end.b === undefined || start.c === undefined) return undefined;
  return {
    start: { book: start.b, chapter: start.c, verse: start.v ?? 1 },
    end: {
      book: end.b,
      ...(end.c !== undefined && end.c !== UNCHECKED ? { chapter: end.c } : {}),
      ...(end.v !== undefined && end.v !== UNCHECKED && end.c !== UNCHECKED ? { verse: end.v } : {}),
    },
  };
}

/**
 * The references of `parts`. Two parts with only a dash between them are one range that the
 * parser split because its end comes first ("Jo 3:18-16", "Gn 2:3-1:1"): they are joined again,
 * from the first's start to the second's end, for the check to refuse as reversed.
 */
function referencesOf(parts: readonly Part[], entry: string): ReadReference[] {
  const references: ReadReference[] = [];
  for (let i = 0; i < parts.length; i++) {
    const part = parts[i];
    if (!part) continue;
    const next = parts[i + 1];
    const joined = next !== undefined && /^\s*[-–—]\s*$/u.test(entry.slice(part.at[1], next.at[0]));
    const reference = toReference(part.start, joined ? next.end : part.end);
    if (reference) references.push(reference);
    if (joined) i++;
  }
  return references;
}

/**
 * Portuguese ranges in words, as dashes: "16 a 18" and "16 até 18" are 16-18. (The parser's
 * Portuguese data reads "a" after a number as a part of that verse, "16a".)
 */
function withDashes(entry: string): string {
  return entry.replace(/(\d)\s+(?:a|at[eé])\s+(?=\d)/giu, "$1-");
}

/**
 * The references `entry` is made of, or null when it is not references from end to end (nothing
 * recognisable, or words around a reference): then it is words to search for. The Portuguese
 * reading wins wherever it reads the whole entry, so "Jo" is João and "Jó" is Job; English full
 * names ("John 3:16", "Genesis 1") are read when Portuguese cannot read the entry.
 */
export function readReferences(entry: string): readonly ReadReference[] | null {
  const text = withDashes(entry.normalize("NFC").trim());
  if (text === "") return null;
  for (const parser of languages()) {
    parser.parse(text);
    const parts = partsOf(parser.parsed_entities());
    if (coversEntry(parts, text)) return referencesOf(parts, text);
  }
  return null;
}
