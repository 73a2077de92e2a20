// A passage read here, from what names it: a passage of the service order (its Bible named by name
// and abbreviation, as another computer names it), or a reference a phone sent. Each comes to the
// passage to present, with the second version beside it when one is chosen, or to why not.
import { formatReference, lookUp, type VerseRange } from "../../bible";
import type { BibleEntry } from "../../host/bibles";
import { refusalText } from "../../host/bridge";
import { chosenBible, passageEntryId, type ServicePassage } from "../../state";
import { bibleNamed, bibleShape, installedBibles, passageVerses, shortName } from "./bibleData";
import type { OrderPassageState, PresentedPassage, SecondShown } from "./types";

const NO_PASSAGE = "Não foi possível ler a passagem.";

/** The same verses from the second version, when one other than the first is chosen and installed. */
export async function secondVersion(installed: readonly BibleEntry[], first: string, second: string | null, ranges: readonly VerseRange[]): Promise<SecondShown | undefined> {
  const bible = second === null || second === first ? undefined : installed.find((entry) => entry.file === second);
  if (!bible) return undefined;
  const [shape, verses] = await Promise.all([bibleShape(bible.file), passageVerses(bible.file, ranges).catch(() => [])]);
  return shape ? { bible: bible.file, shape, verses, name: shortName(bible) } : undefined;
}

/** `ranges` of the installed Bible `bible`, ready to present, with the second version when chosen. */
export async function readPassage(installed: readonly BibleEntry[], bible: BibleEntry, ranges: readonly VerseRange[], second: string | null): Promise<PresentedPassage | string> {
  const shape = await bibleShape(bible.file).catch(() => null);
  if (!shape) return "Não foi possível ler esta Bíblia.";
  let verses;
  try {
    verses = await passageVerses(bible.file, ranges);
  } catch (error) {
    return refusalText(error) ?? NO_PASSAGE;
  }
  if (verses.length === 0) return "Esta Bíblia não tem esses versículos.";
  const other = await secondVersion(installed, bible.file, second, ranges).catch(() => undefined);
  return { bible: bible.file, ranges, verses, shape, name: shortName(bible), ...(other ? { second: other } : {}) };
}

/** A passage of the order as it is read here: from its own Bible, which may not be installed. */
export async function readOrderPassage(passage: ServicePassage, second: string | null): Promise<OrderPassageState> {
  const { bibles } = await installedBibles();
  const bible = bibleNamed(bibles, passage.bible);
  if (!bible) return { state: "missing" };
  const read = await readPassage(bibles, bible, passage.ranges, second);
  return typeof read === "string" ? { state: "failed", reason: read } : { state: "ready", presented: { ...read, entryId: passage.id } };
}

/** What a phone's text comes to: a passage to present, why it cannot be shown, or no reference at all. */
export type TypedReading = { readonly passage: PresentedPassage } | { readonly refused: string } | { readonly words: true };

/**
 * The text a phone sent, read as a reference against "Versão" (the kept choice, else the first
 * installed), as the section's field reads it: the passage, or why not ("João tem 21 capítulos").
 * Text that is no reference is words, which the phone's field does not search.
 */
export async function readTyped(text: string, version: string | null, second: string | null): Promise<TypedReading> {
  const { bibles } = await installedBibles();
  const file = chosenBible(version, bibles);
  const bible = bibles.find((entry) => entry.file === file);
  // Without a Bible, what could be a hymn's number or code is one the laptop lacks.
  if (!bible) return /^[0-9A-Za-z.-]{1,20}$/.test(text.trim()) ? { words: true } : { refused: "Não há Bíblia instalada no portátil" };
  const shape = await bibleShape(bible.file).catch(() => null);
  if (!shape) return { refused: "Não foi possível ler esta Bíblia." };
  const found = lookUp(text, shape);
  if (found.kind === "words") return { words: true };
  if (found.kind === "refused") return { refused: found.reason };
  const read = await readPassage(bibles, bible, found.ranges, second);
  return typeof read === "string" ? { refused: read } : { passage: read };
}

/** A passage shown here as the service order keeps it: its Bible by name, its reference written out. */
export function servicePassage(bible: Pick<BibleEntry, "name" | "abbreviation">, shown: Pick<PresentedPassage, "ranges" | "shape">): ServicePassage {
  return {
    id: passageEntryId(shown.ranges),
    bible: { name: bible.name, abbreviation: bible.abbreviation },
    reference: formatReference(shown.ranges, shown.shape),
    ranges: shown.ranges,
  };
}
