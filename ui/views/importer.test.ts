import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { deriveOwnHymn, hymns, type OwnHymn } from "../catalogue";
import { importFiles, startImport, type SaveHymn } from "./importer";
import { readImportFile as readInTurnsResult, readInTurns, type ReadFiles } from "./importReading";

const fixture = (name: string) => new URL(`../../tests/host/fixtures/${name}`, import.meta.url);
// What the host's export writes for a hymn of every field (tests/host/chosen_files_test.cpp holds
// the host's writer to this very file), and that hymn as the page has it.
const exported = new Uint8Array(readFileSync(fixture("exported-hymn.xml")));
const original = JSON.parse(readFileSync(fixture("exported-hymn.json"), "utf8")) as OwnHymn;

/** A host that keeps every hymn it is asked to save, or refuses the titles it is told to. */
function fakeSaving(refuse: readonly string[] = []) {
  const saved: { handle: number | null; hymn: OwnHymn }[] = [];
  const save = (handle: number | null, hymn: OwnHymn) => {
    if (refuse.includes(hymn.title)) return Promise.reject(new Error("save-hymn: too-long"));
    saved.push({ handle, hymn });
    return Promise.resolve({ handle: saved.length, id: 0 });
  };
  return { saved, save };
}
const file = (name: string, text: string) => ({ name, bytes: new TextEncoder().encode(text) });

describe("the round trip", () => {
  it("an exported hymn imported again is the same hymn over every field, identity included", async () => {
    const host = fakeSaving();
    const outcome = await importFiles({ files: [{ name: "Rio da vida & paz.xml", bytes: exported }], skipped: [] }, hymns, [], host.save, readInTurns());
    expect(outcome).toEqual({ imported: 1, refused: [], duplicates: [], conflicts: [] });
    expect(host.saved).toEqual([{ handle: null, hymn: original }]);
  });

  it("imported where its identity is, it is offered to replace that hymn or to keep both", async () => {
    const entry = { handle: 9, id: 1_234_567, file: "Rio.xml", modified: 0, duplicate: false, hymn: original };
    const host = fakeSaving();
    const outcome = await importFiles({ files: [{ name: "Rio.xml", bytes: exported }], skipped: [] }, [...hymns, deriveOwnHymn(entry)], [entry], host.save, readInTurns());
    expect(outcome.conflicts).toEqual([{ file: "Rio.xml", hymn: original, like: original.title, handle: 9 }]);
    expect(outcome.duplicates).toEqual([]);
    expect(host.saved).toEqual([]);
  });
});

describe("one file at a time", () => {
  it("a refused file or a refused save stops nothing after it", async () => {
    const host = fakeSaving(["Longo"]);
    const outcome = await importFiles(
      {
        files: [file("a.txt", "Primeiro\n\numa linha\n"), file("b.txt", ""), file("c.txt", "Longo\n\noutra linha\n"), file("d.cho", "{title: Quarto}\nquarta linha\n")],
        skipped: [{ name: "e.txt", reason: "unreadable" }],
      },
      hymns,
      [],
      host.save,
      readInTurns(),
    );
    expect(host.saved.map((s) => s.hymn.title)).toEqual(["Primeiro", "Quarto"]);
    expect(outcome.imported).toBe(2);
    expect(outcome.refused).toEqual([
      { file: "e.txt", reason: "não foi possível ler o ficheiro" },
      { file: "b.txt", reason: "ficheiro vazio" },
      // The host's refusal, in the editor's words.
      { file: "c.txt", reason: "O hino é grande demais: no máximo 200 caracteres num campo, 500 numa linha, 200 linhas numa parte e 100 partes." },
    ]);
  });

  it("a song twice in one import is a duplicate the second time", async () => {
    const host = fakeSaving();
    const outcome = await importFiles({ files: [file("a.txt", "Mesmo\n\nlinha\n"), file("b.txt", "MESMO\n\nLinha\n")], skipped: [] }, hymns, [], host.save, readInTurns());
    expect(outcome.imported).toBe(1);
    expect(outcome.duplicates.map((d) => [d.file, d.like])).toEqual([["b.txt", "Mesmo"]]);
  });
});

/** A host whose saves wait until the test lets them through, one by one, in the order asked. */
function heldSaving() {
  const asked: { hymn: OwnHymn; settle: (ok: boolean) => void }[] = [];
  const saved: OwnHymn[] = [];
  const save: SaveHymn = (_handle, hymn) =>
    new Promise((resolve, reject) => {
      asked.push({
        hymn,
        settle: (ok) => {
          if (!ok) return reject(new Error("save-hymn: io"));
          saved.push(hymn);
          resolve({ handle: saved.length, id: 0 });
        },
      });
    });
  const settled = new Set<number>();
  /** Lets the oldest save that is still waiting through (or fails it). */
  const next = async (ok = true) => {
    await expect.poll(() => asked.length > settled.size).toBe(true);
    const at = asked.findIndex((_, index) => !settled.has(index));
    settled.add(at);
    asked[at]!.settle(ok);
  };
  const waiting = () => asked.length - settled.size;
  return { asked, saved, save, next, waiting };
}

const songs = (n: number, text = (i: number) => `Hino ${i}\n\nlinha do hino ${i}\n`) => Array.from({ length: n }, (_, i) => file(`${i}.txt`, text(i)));

describe("saving a few at a time", () => {
  it("keeps a number of saves asked at once, and the summary in the files' order whatever order they end in", async () => {
    const host = heldSaving();
    const job = startImport({ chosen: { files: songs(6), skipped: [] }, existing: hymns, own: [], save: host.save, read: readInTurns(), concurrency: 2, slowSaveMs: Infinity });
    await expect.poll(() => host.waiting()).toBe(2);
    // The second save fails before the first ends: the summary still lists files as they came.
    await host.next();
    await host.next(false);
    for (let i = 0; i < 4; i++) await host.next(i !== 1);
    const outcome = await job.outcome;
    expect(outcome.imported).toBe(4);
    expect(outcome.refused.map((r) => r.file)).toEqual(["1.txt", "3.txt"]);
    expect(host.saved.map((h) => h.title)).toEqual(["Hino 0", "Hino 2", "Hino 4", "Hino 5"]);
    expect(job.progress()).toEqual({ settled: 6, files: 6, imported: 4 });
  });

  it("holds back a song whose twin is still being saved, unless that save fails", async () => {
    const host = heldSaving();
    const twins = [file("a.txt", "Mesmo\n\nlinha\n"), file("b.txt", "MESMO\n\nLinha\n"), file("c.txt", "Outro\n\nx\n"), file("d.txt", "Outro\n\nX\n")];
    const job = startImport({ chosen: { files: twins, skipped: [] }, existing: hymns, own: [], save: host.save, read: readInTurns(), concurrency: 4, slowSaveMs: Infinity });
    await host.next(); // a.txt kept: b.txt is its duplicate
    await host.next(false); // c.txt refused: d.txt is saved in its place
    await host.next();
    const outcome = await job.outcome;
    expect(host.saved.map((h) => h.title)).toEqual(["Mesmo", "Outro"]);
    expect(outcome.duplicates.map((d) => [d.file, d.like])).toEqual([["b.txt", "Mesmo"]]);
    expect(outcome.refused.map((r) => r.file)).toEqual(["c.txt"]);
  });

  it("gives the second song of one identity an identity of its own", async () => {
    const host = heldSaving();
    // Another title, so not a duplicate: the same hymn edited elsewhere.
    const edited = new TextEncoder().encode(new TextDecoder().decode(exported).replace("<title>Rio da vida &amp; paz</title>", "<title>Rio</title>"));
    const both = [{ name: "a.xml", bytes: exported }, { name: "b.xml", bytes: edited }];
    const job = startImport({ chosen: { files: both, skipped: [] }, existing: [], own: [], save: host.save, read: readInTurns(), concurrency: 2, slowSaveMs: Infinity });
    await host.next();
    await host.next();
    await job.outcome;
    expect(host.saved.map((h) => h.identity)).toEqual([original.identity, ""]);
  });

  it("asks for one save at a time once a save has been slow", async () => {
    const host = heldSaving();
    let clock = 0;
    const job = startImport({ chosen: { files: songs(5), skipped: [] }, existing: hymns, own: [], save: host.save, read: readInTurns(), concurrency: 2, slowSaveMs: 50, now: () => clock });
    await expect.poll(() => host.waiting()).toBe(2);
    clock += 10;
    await host.next();
    await expect.poll(() => host.waiting()).toBe(2);
    clock += 60;
    await host.next();
    await expect.poll(() => host.asked.length).toBe(3);
    await host.next();
    // The save under way when it turned slow ends; no other is asked until it has.
    await expect.poll(() => host.asked.length).toBe(4);
    expect(host.waiting()).toBe(1);
    await host.next();
    await host.next();
    expect((await job.outcome).imported).toBe(5);
  });
});

describe("Cancelar", () => {
  it("asks for no save after it, lets the saves under way finish, and counts exactly what was saved", async () => {
    const host = heldSaving();
    const job = startImport({ chosen: { files: songs(50), skipped: [{ name: "x.txt", reason: "too-many" }] }, existing: hymns, own: [], save: host.save, read: readInTurns(), concurrency: 2, slowSaveMs: Infinity });
    for (let i = 0; i < 5; i++) await host.next();
    await expect.poll(() => host.waiting()).toBe(2);
    job.cancel();
    // The two asked before it end after it, one kept and one refused by the host.
    await host.next();
    await host.next(false);
    const outcome = await job.outcome;
    expect(host.asked).toHaveLength(7);
    expect(outcome.imported).toBe(host.saved.length);
    expect(outcome.imported).toBe(6);
    expect(outcome.refused.map((r) => r.file)).toEqual(["x.txt", "6.txt"]);
    expect(outcome.cancelled).toEqual({ unfinished: 43 });
  });

  it("stops the reading", async () => {
    let stopped = false;
    const read: ReadFiles = (files, each) => {
      const inTurns = readInTurns()(files, each);
      return { done: inTurns.done, stop: () => ((stopped = true), inTurns.stop()) };
    };
    const job = startImport({ chosen: { files: songs(3), skipped: [] }, existing: hymns, own: [], save: heldSaving().save, read });
    job.cancel();
    expect(stopped).toBe(true);
    expect((await job.outcome).cancelled).toEqual({ unfinished: 3 });
  });
});

it("a reading that fails refuses the files it never read, and keeps what was saved", async () => {
  const host = fakeSaving();
  const read: ReadFiles = (files, each) => {
    const done = (async () => {
      await Promise.resolve();
      each(0, readInTurnsResult(files[0]!));
      throw new Error("the import's worker failed while reading");
    })();
    return { done, stop: () => undefined };
  };
  const outcome = await importFiles({ files: songs(3), skipped: [] }, hymns, [], host.save, read);
  expect(outcome.imported).toBe(1);
  expect(outcome.refused).toEqual([
    { file: "1.txt", reason: "não foi possível ler o ficheiro" },
    { file: "2.txt", reason: "não foi possível ler o ficheiro" },
  ]);
});
