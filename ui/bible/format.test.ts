import { describe, expect, it } from "vitest";
import { ALMEIDA, CATHOLIC } from "./fixtures/bibles";
import { bookName, shortName } from "./books";
import { formatReference, withBibleName } from "./format";
import type { VerseRange } from "./shape";

/** A range written "John 3:16-3:18" (or "John 3:16"): book, then from and to. */
function range(text: string): VerseRange {
  const [book = "", span = ""] = text.split(" ");
  const [from = "", to = from] = span.split("-");
  const point = (p: string) => {
    const [chapter, verse] = p.split(":").map(Number);
    return { chapter: chapter ?? 0, verse: verse ?? 0 };
  };
  return { book, from: point(from), to: point(to) };
}

describe("a passage's reference", () => {
  it.each<[string, string[], string]>([
    ["a range within a chapter", ["John 3:16-3:18"], "João 3:16–18"],
    ["one verse", ["John 3:16"], "João 3:16"],
    ["a range across chapters", ["Gen 1:1-2:3"], "Génesis 1:1–2:3"],
    ["a whole chapter", ["Ps 23:1-23:6"], "Salmos 23"],
    ["whole chapters", ["Ps 23:1-24:30"], "Salmos 23–24"],
    ["a chapter but its last verse", ["Ps 23:1-23:5"], "Salmos 23:1–5"],
    ["a chapter but its first verse", ["Ps 23:2-23:6"], "Salmos 23:2–6"],
    ["a list within a chapter", ["Rom 8:28", "Rom 8:31-8:39"], "Romanos 8:28, 31–39"],
    ["a list across chapters", ["John 3:16", "John 4:1"], "João 3:16; 4:1"],
    ["a list going on into the next chapter", ["John 3:16", "John 3:35-4:2"], "João 3:16, 35–4:2"],
    ["a list after a whole chapter", ["Ps 23:1-23:6", "Ps 24:1"], "Salmos 23; 24:1"],
    ["a list of two books", ["John 3:16", "Rom 8:28"], "João 3:16; Romanos 8:28"],
    ["a book of one chapter", ["Jude 1:3"], "Judas 1:3"],
    ["a book of one chapter, whole", ["Jude 1:1-1:25"], "Judas 1"],
    ["the book of Job, not John", ["Job 42:10"], "Jó 42:10"],
  ])("%s", (_name, ranges, expected) => {
    expect(formatReference(ranges.map(range), ALMEIDA)).toBe(expected);
  });

  it("writes a book the page does not know under the file's own name", () => {
    expect(formatReference([range("X-OdesSol 2:1-2:12")], CATHOLIC)).toBe("Odes de Salomão 2");
    expect(formatReference([range("Tob 1:3")], CATHOLIC)).toBe("Tobias 1:3");
  });

  it("names the Bible after a middle dot, at a slide's foot", () => {
    expect(withBibleName(formatReference([range("John 3:16-3:17")], ALMEIDA), ALMEIDA)).toBe("João 3:16–17 · Almeida");
    expect(withBibleName("João 3:16", { name: "", books: [] })).toBe("João 3:16");
  });
});

describe("the books' names", () => {
  it.each<[string, string, string]>([
    // Portugal's spelling, not Brazil's (Gênesis, Deuteronômio, Atos).
    ["Gen", "Génesis", "Gn"],
    ["Deut", "Deuteronómio", "Dt"],
    ["Acts", "Actos", "At"],
    ["Sir", "Eclesiástico", "Eclo"],
  ])("%s is %s, short %s, whatever the file calls it", (id, name, short) => {
    expect(bookName({ id, name: "Something else" })).toBe(name);
    expect(shortName({ id, name: "Something else" })).toBe(short);
  });

  it("gives a book beyond the known ones the file's name", () => {
    expect(bookName({ id: "X-OdesSol", name: "Odes de Salomão" })).toBe("Odes de Salomão");
    expect(shortName({ id: "X-OdesSol", name: "Odes de Salomão" })).toBe("Odes de Salomão");
  });
});
