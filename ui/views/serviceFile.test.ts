import { describe, expect, it } from "vitest";
import { deriveHymn, deriveOwnHymn, type OwnHymn } from "../catalogue";
import { openedService, readServiceFile, serviceFileText, storeNumber } from "./serviceFile";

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
const collection = [1, 2, 3].map((id) => deriveHymn({ id, title: `Hino ${id}`, reference: "", verses: [`Linha ${id}`], chorus: "" }));
const own = deriveOwnHymn({ handle: 4, id: storeNumber(words.identity), file: "Rio da vida.xml", modified: 0, duplicate: false, hymn: words });

describe("the service order's file", () => {
  it("derives an own hymn's number as the host does", () => {
    expect(storeNumber("1b4e28ba-2fa1-41d2-883f-0016d3cca427")).toBe(1_050_237_375_672_244);
    expect(storeNumber("1B4E28BA-2FA1-41D2-883F-0016D3CCA427")).toBe(1_050_237_375_672_244);
  });

  it("comes back as the same order, and the own hymn's whole words with it", () => {
    const text = serviceFileText([collection[2]!, own, collection[0]!]);
    const read = readServiceFile(text);
    expect(read).toEqual({
      entries: [
        { identity: "colecao:3", number: "3", title: "Hino 3" },
        { identity: words.identity, number: "S12", title: "Rio da vida", words },
        { identity: "colecao:1", number: "1", title: "Hino 1" },
      ],
    });
    if (!("entries" in read)) return;
    expect(openedService(read.entries, [...collection, own])).toEqual({ order: [3, own.id, 1], missing: [], unknown: [] });
    // Another computer: no own hymn, and a collection without hymn 3.
    expect(openedService(read.entries, collection.slice(0, 2))).toEqual({ order: [own.id, 1], missing: [words], unknown: ["3 Hino 3"] });
  });

  it.each([
    ["not JSON", "culto", "não é JSON"],
    ["another JSON", '{"hymns": []}', "não é um ficheiro de culto"],
    ["a later version", '{"format":"orvanel-culto","version":2,"hymns":[]}', "versão"],
    ["no list", '{"format":"orvanel-culto","version":1,"hymns":{}}', "lista"],
    ["an entry that is no hymn", '{"format":"orvanel-culto","version":1,"hymns":[3]}', "mal escrito"],
    ["a collection number that is none", '{"format":"orvanel-culto","version":1,"hymns":[{"identity":"colecao:0x1","number":"1","title":"a"}]}', "mal escrito"],
    ["an own hymn without its words", `{"format":"orvanel-culto","version":1,"hymns":[{"identity":"${words.identity}","number":"","title":"a"}]}`, "mal escrito"],
    ["words of another identity", `{"format":"orvanel-culto","version":1,"hymns":[{"identity":"${words.identity}","number":"","title":"a","words":${JSON.stringify({ ...words, identity: "0b1e9a5c-3f2d-4e6a-9b7c-1d2e3f405162" })}}]}`, "mal escrito"],
    ["too many hymns", JSON.stringify({ format: "orvanel-culto", version: 1, hymns: Array.from({ length: 201 }, () => ({ identity: "colecao:1", number: "1", title: "a" })) }), "mais de 200"],
  ])("refuses %s, saying why", (_name, text, reason) => {
    const read = readServiceFile(text);
    expect("refused" in read && read.refused).toContain(reason);
  });
});
