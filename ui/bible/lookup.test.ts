import { describe, expect, it } from "vitest";
import { ALMEIDA, CATHOLIC } from "./fixtures/bibles";
import { BOOKS } from "./books";
import { lookUp, type Lookup } from "./lookup";
import { readReferences } from "./reference";

/** A lookup in one line: each range "John.3.16-3.18" (one verse "John.3.16"), the reason, or "words". */
function show(lookup: Lookup): string {
  if (lookup.kind === "words") return "words";
  if (lookup.kind === "refused") return lookup.reason;
  return lookup.ranges
    .map(({ book, from, to }) =>
      from.chapter === to.chapter && from.verse === to.verse
        ? `${book}.${from.chapter}.${from.verse}`
        : `${book}.${from.chapter}.${from.verse}-${to.chapter}.${to.verse}`,
    )
    .join(", ");
}

describe("an entry against the chosen Bible", () => {
  it.each<[string, string]>([
    // Names, short forms, separators, accents and capitals.
    ["Jo 3:16-18", "John.3.16-3.18"],
    ["João 3.16", "John.3.16"],
    ["jo 3 16", "John.3.16"],
    ["JOÃO 3:16", "John.3.16"],
    ["Joao 3:16", "John.3.16"],
    // Decomposed accents, as some keyboards send them.
    ["Joa\u0303o 3:16", "John.3.16"],
    ["1 Co 13", "1Cor.13.1-13.13"],
    ["1Co 13:4-7", "1Cor.13.4-13.7"],
    ["Sl 23", "Ps.23.1-23.6"],
    ["Salmos 119:105", "Ps.119.105"],
    ["salmo 117", "Ps.117.1-117.2"],
    ["Ap 21", "Rev.21.1-21.27"],
    ["Génesis 1", "Gen.1.1-1.31"],
    ["Gênesis 1", "Gen.1.1-1.31"],
    ["  Rm 8:28  ", "Rom.8.28"],
    // "Jo" is João, "Jó" is Job.
    ["Jo 1", "John.1.1-1.51"],
    ["Jó 1", "Job.1.1-1.22"],
    ["jó 42:10", "Job.42.10"],
    // Portuguese wins where English reads the same entry otherwise: "Jn" is Jonas, not John.
    ["Jn 1", "Esta Bíblia não tem Jonas"],
    // Ranges across chapters, lists, ranges in words.
    ["Gn 1:1-2:3", "Gen.1.1-2.3"],
    ["Jo 3:16 - 4:2", "John.3.16-4.2"],
    ["Jo 3:36–4:1", "John.3.36-4.1"],
    ["Rm 8:28,31-39", "Rom.8.28, Rom.8.31-8.39"],
    ["Jo 3:16; 4:1", "John.3.16, John.4.1"],
    ["Jo 3:16 e 18", "John.3.16, John.3.18"],
    ["Jo 3:16, Rm 8:28", "John.3.16, Rom.8.28"],
    ["Jo 3:16 a 18", "John.3.16-3.18"],
    ["Jo 3:16 até 18", "John.3.16-3.18"],
    ["Mt 28 - Mc 1", "Matt.28.1-28.20, Mark.1.1-1.45"],
    // Books of one chapter: a lone number is a verse, 1 the whole book.
    ["Judas 3", "Jude.1.3"],
    ["Judas 1", "Jude.1.1-1.25"],
    ["Jd 1:24-25", "Jude.1.24-1.25"],
    ["Obadias 1:4", "Obad.1.4"],
    ["Ob 1-3", "Obad.1.1-1.3"],
    ["Judas 26", "Judas 1 tem 25 versículos"],
    ["Judas 2:1", "Judas tem 1 capítulo"],
    // Chapters and verses past the end, and zero.
    ["Jo 22", "João tem 21 capítulos"],
    ["Jo 3:37", "João 3 tem 36 versículos"],
    ["Jo 3:30-40", "João 3 acaba no versículo 36"],
    ["Ap 22:21-23", "Apocalipse 22 acaba no versículo 21"],
    ["Gn 50-52", "Génesis acaba no capítulo 50"],
    ["Gn 1:1-51:3", "Génesis acaba no capítulo 50"],
    ["Sl 151", "Salmos tem 150 capítulos"],
    ["Jo 0", "João não tem capítulo 0"],
    ["Jo 3:0", "João 3 não tem versículo 0"],
    // Reversed ranges, within a chapter, across chapters and across books.
    ["Jo 3:18-16", "Intervalo invertido: João 3:18–16"],
    ["Jo 5-3", "Intervalo invertido: João 5–3"],
    ["Gn 2:3-1:1", "Intervalo invertido: Génesis 2:3–1:1"],
    ["Ex 1 - Gn 2", "Intervalo invertido: Êxodo 1 – Génesis 2"],
    // The first problem of a list is the one given.
    ["Jo 3:16, 22:1, 3:40", "João tem 21 capítulos"],
    // Books this Bible lacks, though the page knows them.
    ["Tobias 1", "Esta Bíblia não tem Tobias"],
    ["Eclo 3", "Esta Bíblia não tem Eclesiástico"],
    ["Jo 3:16; Tb 1:1", "Esta Bíblia não tem Tobias"],
    // English full names, read when Portuguese cannot read the entry.
    ["John 3:16", "John.3.16"],
    ["Genesis 1", "Gen.1.1-1.31"],
    ["Psalm 23", "Ps.23.1-23.6"],
    ["1 Corinthians 13:4-7", "1Cor.13.4-13.7"],
    ["Revelation 21:1", "Rev.21.1"],
    ["Jonah 1", "Esta Bíblia não tem Jonas"],
    ["Song of Songs 2", "Esta Bíblia não tem Cântico dos Cânticos"],
    ["Jo 3:16; Psalm 23", "John.3.16, Ps.23.1-23.6"],
    // Not references: words to search for.
    ["", "words"],
    ["amor", "words"],
    ["graça e paz", "words"],
    ["os 3 reis magos", "words"],
    ["Jo 3:16 amor", "words"],
    ["João", "words"],
    ["3:16", "words"],
    ["xyz 3:16", "words"],
  ])("%j gives %s", (entry, expected) => {
    expect(show(lookUp(entry, ALMEIDA))).toBe(expected);
  });

  it("counts the verses of a passage, and refuses more than 200", () => {
    // Psalm 119 has 176 verses here: with John 3:1-24 the passage is 200, with 3:25 one more.
    expect(lookUp("Sl 119; Jo 3:1-24", ALMEIDA)).toMatchObject({ kind: "passage", verses: 200 });
    expect(lookUp("Sl 119; Jo 3:1-25", ALMEIDA)).toEqual({ kind: "refused", reason: "Passagem longa demais (até 200 versículos)" });
    expect(lookUp("Gn 1-10", ALMEIDA)).toEqual({ kind: "refused", reason: "Passagem longa demais (até 200 versículos)" });
    expect(lookUp("Mt 28 - Mc 1", ALMEIDA)).toMatchObject({ verses: 65 });
  });

  it.each<[string, string]>([
    ["Tobias 1", "Tob.1.1-1.22"],
    ["Tb 1:3", "Tob.1.3"],
    ["Eclesiástico 3", "Sir.3.1-3.31"],
    ["Ben Sira 3:1", "Sir.3.1"],
    ["Eclo 3:1", "Sir.3.1"],
    // Psalm 151 as the book this Bible has; the 151st psalm in one that has no such book.
    ["Sl 151", "Ps151.1.1-1.7"],
    ["Sl 151:3", "Ps151.1.3"],
    // A range across books follows this Bible's order: Tobit, then Sirach, after the Psalms.
    ["Sl 150 - Tb 1", "Ps.150.1-150.30, Tob.1.1-1.22"],
    ["Tb 14 - Eclo 1", "Tob.14.1-14.30, Sir.1.1-1.30"],
  ])("%j in a Bible with the deuterocanonical books gives %s", (entry, expected) => {
    expect(show(lookUp(entry, CATHOLIC))).toBe(expected);
  });
});

describe("the books' names and short forms", () => {
  // Every name and short form the page shows reads back as its book, with or without accents,
  // so that what the operator sees is what they can type. Psalm 151 reads as the 151st psalm
  // (the check finds it as a book where a Bible has one); the additions no reference names.
  const typed = BOOKS.filter(([id]) => id !== "Ps151" && !["AddEsth", "AddDan", "Odes", "PssSol", "EpLao"].includes(id));
  it.each(typed)("%s: %j and %j", (id, name, short) => {
    const plain = (text: string) => text.normalize("NFD").replace(/\p{M}/gu, "");
    // Without its accent "Jó" is "Jo", which is João.
    const forms = id === "Job" ? [name, short, name.toUpperCase()] : [name, short, name.toUpperCase(), plain(name), plain(short)];
    for (const form of forms) {
      expect(readReferences(`${form} 1:1`)?.map((reference) => reference.start.book), form).toEqual([id]);
    }
  });
});
