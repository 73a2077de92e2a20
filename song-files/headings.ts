// Heading lines that name a part of a song ("Coro:", "[Chorus]", "Verso 2", "2."). Plain text has
// no other way to mark a chorus, and ChordPro sheets often mark parts the same way, with a
// comment ({c: Refrão}) instead of a section directive. A heading is a label, not a line to sing.

import type { PartKind } from "./song.ts";

/** "other" is a part that is no part of the words (an intro, a solo): a heading, then left out. */
export type HeadingKind = PartKind | "other";

// Compared without accents, in lower case, with spaces or hyphens between words alike.
const KIND_OF_WORD: ReadonlyMap<string, HeadingKind> = new Map<string, HeadingKind>([
  ...words("chorus", ["coro", "refrao", "estribilho", "estribillo", "chorus", "refrain"]),
  ...words("verse", ["verso", "estrofe", "estrofa", "verse", "stanza", "strophe"]),
  ...words("bridge", ["ponte", "puente", "bridge"]),
  ...words("pre-chorus", ["pre-coro", "pre-refrao", "pre-chorus", "prechorus"]),
  ...words("ending", ["tag", "final", "coda", "ending", "finale"]),
  ...words("other", ["intro", "introducao", "interludio", "interlude", "instrumental", "solo", "outro"]),
]);

function words(kind: HeadingKind, list: readonly string[]): [string, HeadingKind][] {
  return list.map((word) => [word, kind]);
}

/** Folds "Refrão", "REFRAO" and "refrão" together, and "Pré coro" with "pre-coro". */
function fold(text: string): string {
  return text
    .normalize("NFD")
    .replace(/\p{M}/gu, "")
    .toLowerCase()
    .replace(/[ -]+/g, "-");
}

export interface Heading {
  readonly kind: HeadingKind;
  /** The heading as written, without brackets and colon ("Coro 2"). */
  readonly label: string;
  /** Lyrics that follow the colon on the same line ("Coro: Aleluia" gives "Aleluia"), else "". */
  readonly rest: string;
}

// No heading word is longer; what comes before a colon is looked at only up to here, so that the
// work per line stays bounded whatever the line holds.
const LONGEST_HEADING = 40;

// On a heading of single spaces: a label word (letters, spaces, hyphens), an optional number
// ("2", "2b", "II"), optionally in brackets or parentheses, an optional repeat mark ("(2x)", "bis").
const HEADING = /^[[(]? ?(\p{L}[\p{L} -]*?)(?: ?(\d+[a-z]?)| ([ivx]+))? ?[\])]?(?: ?\(?(?:\d+ ?x|x ?\d+|bis)\)?)?$/iu;
const NUMBER_ONLY = /^(\d{1,3}) ?[.)]?$/;

/**
 * The part that `line` names when it is a heading, else undefined. "1." and "2)" name verses, as
 * hymn texts number their stanzas that way. After a colon, lyrics may follow.
 */
export function parseHeading(line: string): Heading | undefined {
  const colon = line.indexOf(":");
  const head = oneSpaced(colon < 0 ? line : line.slice(0, colon));
  if (head.length > LONGEST_HEADING) return undefined;
  const rest = colon < 0 ? "" : oneSpaced(line.slice(colon + 1));
  const number = NUMBER_ONLY.exec(head);
  if (number) return rest === "" ? { kind: "verse", label: number[1]!, rest } : undefined;
  const match = HEADING.exec(head);
  if (!match) return undefined;
  const kind = KIND_OF_WORD.get(fold(match[1]!.trim()));
  if (kind === undefined) return undefined;
  const label = [match[1]!.trim(), match[2] ?? match[3]].filter(Boolean).join(" ");
  return { kind, label, rest };
}

/** An intro or a solo has no kind among the parts; what words it has are sung like a verse. */
export function partKind(kind: HeadingKind): PartKind {
  return kind === "other" ? "verse" : kind;
}

/** Trimmed, every run of blank space one space. */
export function oneSpaced(text: string): string {
  return text.replace(/\s+/g, " ").trim();
}
