// Heading lines that name a part of a song ("Coro:", "[Chorus]", "Verso 2", "2."). Plain text has
// no other way to mark a chorus, and ChordPro sheets often mark parts the same way, with a
// comment ({c: Refrão}) instead of a section directive. A heading is a label, not a line to sing.

import type { SectionKind } from "./song.ts";

// Compared without accents, in lower case, with spaces or hyphens between words alike.
const KIND_OF_WORD: ReadonlyMap<string, SectionKind> = new Map<string, SectionKind>([
  ...words("chorus", ["coro", "refrao", "estribilho", "estribillo", "chorus", "refrain"]),
  ...words("verse", ["verso", "estrofe", "estrofa", "verse", "stanza", "strophe"]),
  ...words("bridge", ["ponte", "puente", "bridge"]),
  ...words("pre-chorus", ["pre-coro", "pre-refrao", "pre-chorus", "prechorus"]),
  ...words("tag", ["tag", "final", "coda", "ending", "finale"]),
  ...words("other", ["intro", "introducao", "interludio", "interlude", "instrumental", "solo", "outro"]),
]);

function words(kind: SectionKind, list: readonly string[]): [string, SectionKind][] {
  return list.map((word) => [word, kind]);
}

/** Folds "Refrão", "REFRAO" and "refrão" together, and "Pré coro" with "pre-coro". */
function fold(text: string): string {
  return text
    .normalize("NFD")
    .replace(/\p{M}/gu, "")
    .toLowerCase()
    .replace(/[\s-]+/g, "-");
}

export interface Heading {
  readonly kind: SectionKind;
  /** The heading as written, without brackets and colon ("Coro 2"). */
  readonly label: string;
  /** Lyrics that follow the colon on the same line ("Coro: Aleluia" gives "Aleluia"), else "". */
  readonly rest: string;
}

// A label word (letters, spaces, hyphens), an optional number ("2", "2b", "II"), optionally in
// brackets or parentheses, an optional repeat mark ("(2x)", "bis"), optionally ending in a colon;
// after a colon, lyrics may follow.
const HEADING =
  /^[[(]?\s*([\p{L}][\p{L}\s-]*?)(?:\s*(\d+[a-z]?)|\s+([ivx]+))?\s*[\])]?(?:\s*\(?(?:\d+\s*x|x\s*\d+|bis)\)?)?\s*(?::\s*(.*))?$/iu;
const NUMBER_ONLY = /^(\d+)\s*[.)]?$/;

/**
 * The part that `line` names when it is a heading, else undefined. "1." and "2)" name verses, as
 * hymn texts number their stanzas that way.
 */
export function parseHeading(line: string): Heading | undefined {
  const text = line.trim();
  const number = NUMBER_ONLY.exec(text);
  if (number) return { kind: "verse", label: number[1]!, rest: "" };
  const match = HEADING.exec(text);
  if (!match) return undefined;
  const kind = KIND_OF_WORD.get(fold(match[1]!));
  if (kind === undefined) return undefined;
  const label = [match[1]!, match[2] ?? match[3]].filter(Boolean).join(" ");
  return { kind, label, rest: (match[4] ?? "").trim() };
}
