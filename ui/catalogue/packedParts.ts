// The words of thousands of own hymns, kept small: each hymn's parts as one string rather than an
// array of parts each holding an array of lines, a string apiece. A library of 5,000 hymns holds
// some 125,000 lines, and a string and an array slot for each cost the page more memory than the
// words themselves; the parts are made again when a view asks for them, which is one hymn at a
// time (the one read, presented or edited) or one pass of the search.
import type { OwnHymn, OwnHymnPart, PartKind } from "./own";

// No line, name or kind holds a control character: the host refuses them in every field.
const PART = "\u001e";
const FIELD = "\u001f";

/** The parts as one string; undefined when a part holds a separator and cannot be kept so. */
export function packParts(parts: readonly OwnHymnPart[]): string | undefined {
  const texts = parts.flatMap((part) => [part.kind, part.name, ...part.lines]);
  if (texts.some((text) => text.includes(PART) || text.includes(FIELD))) return undefined;
  return parts.map((part) => [part.kind, part.name, ...part.lines].join(FIELD)).join(PART);
}

const KINDS: readonly string[] = ["verse", "chorus", "bridge", "pre-chorus", "ending"] satisfies PartKind[];

/**
 * The parts that `packParts` (or the host, which lists its hymns' words so) made `packed` of. A
 * part of no kind the page knows is left out.
 */
export function unpackParts(packed: string): OwnHymnPart[] {
  if (packed === "") return [];
  return packed.split(PART).flatMap((part) => {
    const [kind, name, ...lines] = part.split(FIELD);
    return KINDS.includes(kind!) && name !== undefined ? [{ kind: kind as PartKind, name, lines }] : [];
  });
}

// The parts made last, by hymn: a view that reads one hymn's parts again and again (each render
// of the reading view, each step of the presentation) gets the same arrays.
const RECENT = 32;
const recent = new Map<object, readonly OwnHymnPart[]>();

function partsOf(owner: object, packed: string): readonly OwnHymnPart[] {
  const known = recent.get(owner);
  if (known) {
    recent.delete(owner);
    recent.set(owner, known);
    return known;
  }
  const parts = Object.freeze(unpackParts(packed).map((part) => Object.freeze({ ...part, lines: Object.freeze(part.lines) })));
  recent.set(owner, parts);
  if (recent.size > RECENT) recent.delete(recent.keys().next().value!);
  return parts;
}

/**
 * An own hymn whose parts are kept packed, and made again when read: `parts` is an enumerable
 * property of the hymn itself, so that a copy (`{ ...hymn }`) or the JSON of the hymn has them.
 */
export function packedOwnHymn(fields: Omit<OwnHymn, "parts">, parts: readonly OwnHymnPart[]): OwnHymn {
  const packed = packParts(parts);
  return packed === undefined ? { ...fields, parts } : ownHymnOfWords(fields, packed);
}

/** An own hymn whose parts are `words`, packed as `packParts` packs them. */
export function ownHymnOfWords(fields: Omit<OwnHymn, "parts">, words: string): OwnHymn {
  const hymn = { ...fields } as OwnHymn;
  Object.defineProperty(hymn, "parts", { enumerable: true, get: () => partsOf(hymn, words) });
  return hymn;
}
