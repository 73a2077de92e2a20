import { describe, expect, it } from "vitest";
import { keptPassages, passageEntryId, servicePassagesFromStored, type ServicePassage } from "./servicePassages";

const ranges = (book: string, chapter: number, from: number, to: number) => [{ book, from: { chapter, verse: from }, to: { chapter, verse: to } }];
const entry = (reference: string, r: ServicePassage["ranges"]): ServicePassage => ({ id: passageEntryId(r), bible: { name: "Almeida", abbreviation: "ARC" }, reference, ranges: r });
const psalm = entry("Salmos 23", ranges("Ps", 23, 1, 6));
const john = entry("João 3:16", ranges("John", 3, 16, 16));

describe("the order's passages as stored", () => {
  it("names the same verses by one id, whatever Bible or reference, and other verses by another, among the own hymns' ids", () => {
    expect(passageEntryId(ranges("Ps", 23, 1, 6))).toBe(psalm.id);
    expect(passageEntryId(ranges("Ps", 23, 1, 5))).not.toBe(psalm.id);
    expect(psalm.id).toBeGreaterThanOrEqual(1_000_000);
    expect(Number.isSafeInteger(psalm.id)).toBe(true);
  });

  it.each<[string, unknown, ServicePassage[]]>([
    ["nothing stored (an order kept before passages)", undefined, []],
    ["not an array", { psalm }, []],
    ["two good ones", [psalm, john], [psalm, john]],
    ["one whose id is not its verses'", [{ ...psalm, id: john.id }, john], [john]],
    ["one without an id", [{ ...psalm, id: undefined }], []],
    ["a repeated one, kept at its first place", [psalm, john, { ...psalm, reference: "Sl 23" }], [psalm, john]],
    ["one of no Bible", [{ ...psalm, bible: { name: "", abbreviation: "" } }], []],
    ["one whose range runs backwards", [{ ...john, ranges: ranges("John", 3, 18, 16) }], []],
  ])("reads %s", (_name, stored, expected) => {
    expect(servicePassagesFromStored(stored)).toEqual(expected);
  });

  it("keeps those the order, or the order Desfazer brings back, still holds, an arriving one first", () => {
    const acts = entry("Actos 2", ranges("Acts", 2, 1, 4));
    expect(keptPassages([psalm, john], [acts], (id) => id === john.id)).toEqual([acts, john]);
    // One arriving again replaces what was kept of it (another Bible chosen for it).
    const other = { ...psalm, bible: { name: "King James Version", abbreviation: "KJV" } };
    expect(keptPassages([psalm], [other], () => true)).toEqual([other]);
  });
});
