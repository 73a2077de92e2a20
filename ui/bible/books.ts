// The books' names as Orvanel shows them: always in Portuguese of Portugal, whatever the language
// of the Bible they come from, each with its standard short form (the one an operator types). The
// ids are the OSIS names the reference parser gives and the host maps its files' codes onto.
import type { BibleBook } from "./shape";

/** A book's name and short form. */
export interface BookNames {
  readonly name: string;
  readonly short: string;
}

/**
 * Every book the page knows, in the usual order: the 39 and the 27, then the deuterocanonical
 * books and the additions a Bible file may carry.
 */
export const BOOKS: readonly (readonly [id: string, name: string, short: string])[] = [
  ["Gen", "Génesis", "Gn"],
  ["Exod", "Êxodo", "Êx"],
  ["Lev", "Levítico", "Lv"],
  ["Num", "Números", "Nm"],
  ["Deut", "Deuteronómio", "Dt"],
  ["Josh", "Josué", "Js"],
  ["Judg", "Juízes", "Jz"],
  ["Ruth", "Rute", "Rt"],
  ["1Sam", "1 Samuel", "1 Sm"],
  ["2Sam", "2 Samuel", "2 Sm"],
  ["1Kgs", "1 Reis", "1 Rs"],
  ["2Kgs", "2 Reis", "2 Rs"],
  ["1Chr", "1 Crónicas", "1 Cr"],
  ["2Chr", "2 Crónicas", "2 Cr"],
  ["Ezra", "Esdras", "Ed"],
  ["Neh", "Neemias", "Ne"],
  ["Esth", "Ester", "Et"],
  ["Job", "Jó", "Jó"],
  ["Ps", "Salmos", "Sl"],
  ["Prov", "Provérbios", "Pv"],
  ["Eccl", "Eclesiastes", "Ec"],
  ["Song", "Cântico dos Cânticos", "Ct"],
  ["Isa", "Isaías", "Is"],
  ["Jer", "Jeremias", "Jr"],
  ["Lam", "Lamentações", "Lm"],
  ["Ezek", "Ezequiel", "Ez"],
  ["Dan", "Daniel", "Dn"],
  ["Hos", "Oseias", "Os"],
  ["Joel", "Joel", "Jl"],
  ["Amos", "Amós", "Am"],
  ["Obad", "Obadias", "Ob"],
  ["Jonah", "Jonas", "Jn"],
  ["Mic", "Miqueias", "Mq"],
  ["Nah", "Naum", "Na"],
  ["Hab", "Habacuque", "Hc"],
  ["Zeph", "Sofonias", "Sf"],
  ["Hag", "Ageu", "Ag"],
  ["Zech", "Zacarias", "Zc"],
  ["Mal", "Malaquias", "Ml"],
  ["Matt", "Mateus", "Mt"],
  ["Mark", "Marcos", "Mc"],
  ["Luke", "Lucas", "Lc"],
  ["John", "João", "Jo"],
  ["Acts", "Actos", "At"],
  ["Rom", "Romanos", "Rm"],
  ["1Cor", "1 Coríntios", "1 Co"],
  ["2Cor", "2 Coríntios", "2 Co"],
  ["Gal", "Gálatas", "Gl"],
  ["Eph", "Efésios", "Ef"],
  ["Phil", "Filipenses", "Fp"],
  ["Col", "Colossenses", "Cl"],
  ["1Thess", "1 Tessalonicenses", "1 Ts"],
  ["2Thess", "2 Tessalonicenses", "2 Ts"],
  ["1Tim", "1 Timóteo", "1 Tm"],
  ["2Tim", "2 Timóteo", "2 Tm"],
  ["Titus", "Tito", "Tt"],
  ["Phlm", "Filémon", "Fm"],
  ["Heb", "Hebreus", "Hb"],
  ["Jas", "Tiago", "Tg"],
  ["1Pet", "1 Pedro", "1 Pe"],
  ["2Pet", "2 Pedro", "2 Pe"],
  ["1John", "1 João", "1 Jo"],
  ["2John", "2 João", "2 Jo"],
  ["3John", "3 João", "3 Jo"],
  ["Jude", "Judas", "Jd"],
  ["Rev", "Apocalipse", "Ap"],
  ["Tob", "Tobias", "Tb"],
  ["Jdt", "Judite", "Jdt"],
  ["GkEsth", "Ester (grego)", "Et gr"],
  ["Wis", "Sabedoria", "Sb"],
  ["Sir", "Eclesiástico", "Eclo"],
  ["Bar", "Baruc", "Br"],
  ["EpJer", "Carta de Jeremias", "CJr"],
  ["PrAzar", "Oração de Azarias", "OrAz"],
  ["SgThree", "Cântico dos Três Jovens", "C3J"],
  ["Sus", "Susana", "Sus"],
  ["Bel", "Bel e o Dragão", "Bel"],
  ["1Macc", "1 Macabeus", "1 Mc"],
  ["2Macc", "2 Macabeus", "2 Mc"],
  ["3Macc", "3 Macabeus", "3 Mc"],
  ["4Macc", "4 Macabeus", "4 Mc"],
  ["1Esd", "1 Esdras", "1 Esd"],
  ["2Esd", "2 Esdras", "2 Esd"],
  ["PrMan", "Oração de Manassés", "OrMan"],
  ["Ps151", "Salmo 151", "Sl 151"],
  // Carried by some files, though no reference names them: shown, never typed.
  ["AddEsth", "Adições a Ester", "AdEt"],
  ["AddDan", "Adições a Daniel", "AdDn"],
  ["Odes", "Odes", "Od"],
  ["PssSol", "Salmos de Salomão", "SlSal"],
  ["EpLao", "Carta aos Laodicenses", "Lao"],
];

const NAMES: ReadonlyMap<string, BookNames> = new Map(BOOKS.map(([id, name, short]) => [id, { name, short }]));

/** The names of the book `id`, if the page knows it. */
export function knownBook(id: string): BookNames | undefined {
  return NAMES.get(id);
}

/**
 * The name `book` is shown by: the Portuguese one of a known book, else the file's own. A bare
 * id is a book the parser read, which is always a known one.
 */
export function bookName(book: Pick<BibleBook, "id" | "name"> | string): string {
  if (typeof book === "string") return NAMES.get(book)?.name ?? book;
  return NAMES.get(book.id)?.name ?? book.name;
}

/** The short form of `book`: the known one, else its full name, which is the only form known. */
export function shortName(book: Pick<BibleBook, "id" | "name">): string {
  return NAMES.get(book.id)?.short ?? book.name;
}
