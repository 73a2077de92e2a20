import { describe, expect, it } from "vitest";
import { deriveHymn, deriveOwnHymn, type OwnHymn } from "../catalogue";
import { REFUSAL_TEXT } from "../host/bridge";
import { servicePassageFromStored } from "../state";
import { ABSENT_REASON, absentEntry, ownHymnProblem, storableAbsent } from "./absentEntries";
import { absentFileEntry, openedService, readServiceFile, recordEntry, serviceFileText, storeNumber, type HymnFileEntry, type ServiceFileEntry } from "./serviceFile";

const words: OwnHymn = {
  identity: "1b4e28ba-2fa1-41d2-883f-0016d3cca427",
  title: "Rio da vida",
  otherTitles: ["River"],
  code: "S12",
  reference: "",
  parts: [{ kind: "verse", name: "v1", lines: ["Há um rio"] }, { kind: "chorus", name: "c", lines: ["Aleluia"] }],
  order: "V1 C",
  authors: ["Ana"],
  copyright: "",
  ccli: "",
};
const other: OwnHymn = { ...words, identity: "0b1e9a5c-3f2d-4e6a-9b7c-1d2e3f405162", title: "Outro", code: "S13" };
const collection = [1, 2, 3].map((id) => deriveHymn({ id, title: `Hino ${id}`, reference: "", verses: [`Linha ${id}`], chorus: "" }));
/** A passage as the file writes it. */
const psalm = {
  reference: "Salmos 23",
  bible: { name: "Almeida Revista e Corrigida", abbreviation: "ARC" },
  ranges: [{ book: "Ps", from: { chapter: 23, verse: 1 }, to: { chapter: 23, verse: 6 } }],
};
const own = deriveOwnHymn({ handle: 4, id: storeNumber(words.identity), file: "Rio da vida.xml", modified: 0, duplicate: false, hymn: words });

/** A file's text with these entries. */
const fileOf = (hymns: unknown[]) => JSON.stringify({ format: "orvanel-culto", version: 1, hymns });
const ownEntry = (hymn: OwnHymn, extra: Record<string, unknown> = {}) => ({ identity: hymn.identity, number: hymn.code, title: hymn.title, words: hymn, ...extra });

/** `count` verses, each of `lines`. */
const parts = (count: number, lines: string[] = ["linha"]) => Array.from({ length: count }, (_, i) => ({ kind: "verse", name: `v${i + 1}`, lines }));

function entriesOf(text: string): ServiceFileEntry[] {
  const read = readServiceFile(text);
  if (!("entries" in read)) throw new Error(`refused: ${read.refused}`);
  return read.entries;
}

describe("the service order's file", () => {
  it("derives an own hymn's number as the host does", () => {
    expect(storeNumber("1b4e28ba-2fa1-41d2-883f-0016d3cca427")).toBe(1_050_237_375_672_244);
    expect(storeNumber("1B4E28BA-2FA1-41D2-883F-0016D3CCA427")).toBe(1_050_237_375_672_244);
  });

  it("comes back as the same order, and the own hymn's whole words with it", () => {
    const entries = entriesOf(serviceFileText([collection[2]!, own, collection[0]!].map(recordEntry)));
    expect(entries).toEqual([
      { identity: "colecao:3", number: "3", title: "Hino 3" },
      { identity: words.identity, number: "S12", title: "Rio da vida", words },
      { identity: "colecao:1", number: "1", title: "Hino 1" },
    ]);
    expect(openedService(entries, [...collection, own])).toEqual({ order: [3, own.id, 1], absent: [], missing: [], unknown: [], passages: [] });
  });

  it("keeps every entry in its place on a computer that lacks it, and writes it again whole", () => {
    const entries = entriesOf(fileOf([{ identity: "colecao:3", number: "3", title: "Hino 3" }, ownEntry(words), { identity: "colecao:1", number: "1", title: "Hino 1" }, ownEntry(other)]));
    // Another computer: no own hymn, and a collection without hymn 3.
    const opened = openedService(entries, collection.slice(0, 2));
    expect(opened.order).toEqual([3, own.id, 1, storeNumber(other.identity)]);
    expect(opened.absent).toEqual([
      { id: 3, identity: "colecao:3", number: "3", title: "Hino 3", reason: ABSENT_REASON.collection },
      { id: own.id, identity: words.identity, number: "S12", title: "Rio da vida", words },
      { id: storeNumber(other.identity), identity: other.identity, number: "S13", title: "Outro", words: other },
    ]);
    expect(opened.missing).toEqual([words, other]);
    expect(opened.unknown).toEqual(["3 Hino 3"]);

    // Saved again from there, the file names the same entries with the same words.
    const again = opened.order.map((id) => {
      const absent = opened.absent.find((entry) => entry.id === id);
      return absent ? absentFileEntry(absent) : recordEntry(collection.find((hymn) => hymn.id === id)!);
    });
    expect(entriesOf(serviceFileText(again))).toEqual(entries);
  });

  it.each([
    ["not JSON", "culto", "não é JSON"],
    ["another JSON", '{"hymns": []}', "não é um ficheiro de culto"],
    ["a later version", '{"format":"orvanel-culto","version":3,"hymns":[]}', "versão"],
    ["no list", '{"format":"orvanel-culto","version":1,"hymns":{}}', "lista"],
    ["an entry that is no hymn", fileOf([3]), "mal escrito"],
    ["a collection number that is none", fileOf([{ identity: "colecao:0x1", number: "1", title: "a" }]), "mal escrito"],
    ["an identity that is neither", fileOf([{ identity: "S12", number: "S12", title: "a", words }]), "mal escrito"],
    ["a passage of no verses", fileOf([{ passage: { ...psalm, ranges: [] } }]), "passagens está mal escrita"],
    ["a passage whose range runs backwards", fileOf([{ passage: { ...psalm, ranges: [{ book: "Ps", from: { chapter: 23, verse: 6 }, to: { chapter: 23, verse: 1 } }] } }]), "mal escrita"],
    ["a passage of no Bible", fileOf([{ passage: { ...psalm, bible: { name: "", abbreviation: "" } } }]), "mal escrita"],
    ["a passage whose reference is a page", fileOf([{ passage: { ...psalm, reference: "a".repeat(201) } }]), "mal escrita"],
    ["too many hymns", fileOf(Array.from({ length: 201 }, () => ({ identity: "colecao:1", number: "1", title: "a" }))), "mais de 200"],
  ])("refuses %s, saying why", (_name, text, reason) => {
    const read = readServiceFile(text);
    expect("refused" in read && read.refused).toContain(reason);
  });
});

describe("a passage of the Bible in the file", () => {
  const text = (entries: ServiceFileEntry[]) => JSON.parse(serviceFileText(entries)) as { version: number; hymns: unknown[] };
  const entry = servicePassageFromStored(psalm)!;
  const john = servicePassageFromStored({ reference: "João 3:16", bible: { name: "King James Version", abbreviation: "" }, ranges: [{ book: "John", from: { chapter: 3, verse: 16 }, to: { chapter: 3, verse: 16 } }] })!;

  it("is written as its reference, its Bible's name and abbreviation and its verses, in its place among the hymns", () => {
    const written = text([recordEntry(collection[0]!), { passage: entry }, recordEntry(own)]);
    expect(written.version).toBe(2);
    expect(written.hymns[1]).toEqual({ passage: psalm });
    // An order of hymns alone stays a file the builds before passages open.
    expect(text([recordEntry(collection[0]!)]).version).toBe(1);
  });

  it("keeps its place and its Bible's name on a computer without that Bible, and is written again whole", () => {
    const entries = entriesOf(serviceFileText([recordEntry(collection[0]!), { passage: entry }, { passage: john }, recordEntry(collection[1]!)]));
    const opened = openedService(entries, collection);
    expect(opened.order).toEqual([1, entry.id, john.id, 2]);
    expect(opened.passages).toEqual([entry, john]);
    expect(opened.absent).toEqual([]);
    // Saved from there: the same entries, the missing Bible's passage as it came.
    const again = opened.order.map((id) => {
      const passage = opened.passages.find((p) => p.id === id);
      return passage ? { passage } : recordEntry(collection.find((hymn) => hymn.id === id)!);
    });
    expect(entriesOf(serviceFileText(again))).toEqual(entries);
  });

  it("is one entry for the same verses, and its texts are one line", () => {
    const entries = entriesOf(fileOf([{ passage: psalm }, { passage: { ...psalm, bible: { name: "Outra", abbreviation: "O" } } }, { passage: { ...psalm, reference: "Salmos\n23" } }]));
    expect(openedService(entries, collection).order).toEqual([entry.id]);
    expect(entries.map((e) => e.passage?.reference)).toEqual(["Salmos 23", "Salmos 23", "Salmos 23"]);
  });
});

describe("what an entry may carry", () => {
  // The host's own refusals, as the editor says them.
  const tooLong = REFUSAL_TEXT["too-long"]!;
  const badText = REFUSAL_TEXT.text!;
  // [name, the entry as the file has it, the reason it stands marked with]
  it.each<[string, Record<string, unknown>, string]>([
    ["words of 1,000 parts", ownEntry({ ...words, parts: parts(1000) as OwnHymn["parts"], order: "" }), tooLong],
    ["a part of 201 lines", ownEntry({ ...words, parts: parts(1, Array.from({ length: 201 }, () => "l")) as OwnHymn["parts"], order: "" }), tooLong],
    ["a line of 501 characters", ownEntry({ ...words, parts: parts(1, ["a".repeat(501)]) as OwnHymn["parts"], order: "" }), tooLong],
    ["a title of 781 KiB in the words", ownEntry({ ...words, title: "a".repeat(781 * 1024) }), tooLong],
    ["a title of 781 KiB in the entry", ownEntry(words, { title: "a".repeat(781 * 1024) }), tooLong],
    ["a line break in the title", ownEntry({ ...words, title: "Rio\nda vida" }), badText],
    ["a control character in a line", ownEntry({ ...words, parts: parts(1, ["Há um\u0007 rio"]) as OwnHymn["parts"], order: "" }), badText],
    ["a line break in the entry's number", ownEntry(words, { number: "S\r12" }), badText],
    ["a title of blanks", ownEntry({ ...words, title: "  " }), REFUSAL_TEXT.title!],
    ["no line of words", ownEntry({ ...words, parts: [], order: "" }), REFUSAL_TEXT.parts!],
    ["a CCLI number of letters", ownEntry({ ...words, ccli: "abc" }), REFUSAL_TEXT.ccli!],
    ["no words", { identity: words.identity, number: "S12", title: "Rio da vida" }, ABSENT_REASON.noWords],
    ["words that are not a hymn", ownEntry(words, { words: { title: 3 } }), ABSENT_REASON.badWords],
    ["words of another identity", ownEntry(words, { words: other }), ABSENT_REASON.badWords],
  ])("an own hymn with %s keeps its place, marked, without its words, and is never offered", (_name, entry, reason) => {
    const entries = entriesOf(fileOf([{ identity: "colecao:1", number: "1", title: "Hino 1" }, entry, { identity: "colecao:2", number: "2", title: "Hino 2" }]));
    const marked = entries[1] as HymnFileEntry;
    expect(marked).toMatchObject({ identity: words.identity, problem: reason });
    expect(marked.words).toBeUndefined();
    // What the list shows of it is one line of a field's length at most.
    expect([...marked.title].length).toBeLessThanOrEqual(200);
    expect(marked.number).not.toMatch(/[\r\n]/);
    const opened = openedService(entries, collection);
    expect(opened.order).toEqual([1, storeNumber(words.identity), 2]);
    expect(opened.absent).toEqual([expect.objectContaining({ id: storeNumber(words.identity), reason })]);
    expect(opened.missing).toEqual([]);
  });

  it("takes a marked entry's hymn as it is here when this computer has it", () => {
    const entries = entriesOf(fileOf([ownEntry({ ...words, parts: parts(1000) as OwnHymn["parts"] })]));
    expect(openedService(entries, [...collection, own])).toEqual({ order: [own.id], absent: [], missing: [], unknown: [], passages: [] });
  });

  it("finds nothing to say of a hymn the editor would save", () => {
    expect(ownHymnProblem(words)).toBeUndefined();
    expect(ownHymnProblem({ ...words, title: "a".repeat(200), parts: parts(100, ["a".repeat(500)]) as OwnHymn["parts"] })).toBeUndefined();
  });
});

describe("absent entries as the store keeps them", () => {
  it("checks their words again, and keeps what names them however they are marked", () => {
    const id = storeNumber(words.identity);
    expect(absentEntry({ id, identity: words.identity, number: "S12", title: "Rio", words })).toEqual({ id, identity: words.identity, number: "S12", title: "Rio", words });
    expect(absentEntry({ id, identity: words.identity, number: "S12", title: "Rio", words: { ...words, title: "a\nb" } })).toMatchObject({ reason: REFUSAL_TEXT.text });
    expect(absentEntry({ id, identity: words.identity, number: "S12", title: "Rio", words, reason: "dito" })).toEqual({ id, identity: words.identity, number: "S12", title: "Rio", reason: "dito" });
    expect(absentEntry({ id: 999, identity: "colecao:999", number: "999", title: "Outro" })).toMatchObject({ reason: ABSENT_REASON.collection });
  });

  it("keeps words while they fit the store's bound, and past it the places and names only", () => {
    // About 400 KB of words each: the third does not fit under 1 MiB of text.
    const big = (n: number): OwnHymn => ({ ...words, identity: `1b4e28ba-2fa1-41d2-883f-0016d3cca42${n}`, parts: parts(8, Array.from({ length: 100 }, () => "a".repeat(500))) as OwnHymn["parts"], order: "" });
    const entries = [1, 2, 3].map((n) => ({ id: n, identity: big(n).identity, number: "", title: `Grande ${n}`, words: big(n) }));
    const kept = storableAbsent(entries);
    expect(kept.map((entry) => entry.words !== undefined)).toEqual([true, true, false]);
    expect(kept[2]).toEqual({ id: 3, identity: big(3).identity, number: "", title: "Grande 3", reason: ABSENT_REASON.tooLarge });
    expect(JSON.stringify(kept).length).toBeLessThanOrEqual(1_048_576);
  });
});
