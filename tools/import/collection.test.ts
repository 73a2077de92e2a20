import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it } from "vitest";
import { LINE_SEPARATOR, type CorpusRecord } from "../../corpus-form/record";
import { validateCorpus } from "../../corpus-form/validate";
import { corpusText, importCollection } from "./collection";

const fixtures = fileURLToPath(new URL("./fixtures/", import.meta.url));

/** Imports fixture files or folders; report lines name files from the fixtures folder. */
function importFixtures(...names: string[]) {
  const { records, report, failures } = importCollection(names.map((name) => join(fixtures, name)));
  const shorten = (line: string) => line.replaceAll(`${relative(process.cwd(), fixtures)}/`, "");
  return { records, report: report.map(shorten), failures: failures.map(shorten) };
}

/** A verse or chorus string from its lines. */
const lines = (...text: string[]) => text.join(LINE_SEPARATOR);

const BY_TITLE = (count: number) =>
  `the songs are numbered 1 to ${count} by title, as not every song has a distinct whole entry number`;

describe("importCollection, one file of each kind", () => {
  it.each<[string, CorpusRecord[], string[]]>([
    [
      // verseOrder "v1 c v2 c b c v1": each verse once, at its first place; chords inside and
      // between syllables, a comment, a character reference, a line of chords only, a bridge.
      "openlyrics/castelo-forte.xml",
      [
        {
          id: 42,
          title: "Castelo forte",
          reference: "42 - Hinário Evangélico",
          verses: [
            lines("Castelo forte é nosso Deus,", "Espada e bom escudo;", "Com seu poder defende os seus"),
            lines("Se nos quisessem devorar", "demónios não contados,", "Não nos iriam derrotar"),
            lines("Ponte: sempre, sempre"),
          ],
          chorus: lines("Ó Pai, ó Pai, à tua mão", "entrego o coração"),
        },
      ],
      [
        'openlyrics/castelo-forte.xml: "Castelo forte": 1 line of chords only left out',
        'openlyrics/castelo-forte.xml: "Castelo forte": left out, as the corpus has no place for it: the author',
        'openlyrics/castelo-forte.xml: "Castelo forte": the bridge "b" kept as verse 3',
      ],
    ],
    [
      // A second, different chorus, an ending missing from the verse order, an order naming a
      // verse that is not there, a second title and a second songbook.
      "openlyrics/dois-coros.xml",
      [
        {
          id: 7,
          title: "Rio da vida",
          reference: "7 - Cantor Cristão; Harpa Cristã",
          verses: ["Há um rio de água viva", "Quem beber jamais terá sede", "Flui, flui, rio de Deus", "Amém, amém"],
          chorus: "Corre, corre, rio da vida",
        },
      ],
      [
        'openlyrics/dois-coros.xml: "Rio da vida": the verse order names "v4", which the song does not have',
        'openlyrics/dois-coros.xml: "Rio da vida": other titles left out: "River of life"',
        'openlyrics/dois-coros.xml: "Rio da vida": the part "e" the verse order leaves out kept at the end',
        'openlyrics/dois-coros.xml: "Rio da vida": a second, different chorus "c2" kept as verse 3',
        'openlyrics/dois-coros.xml: "Rio da vida": the ending "e" kept as verse 4',
        'openlyrics/dois-coros.xml: "Rio da vida": 2 songbooks: the reference names them all, the number comes from the first ("7 - Cantor Cristão")',
      ],
    ],
    [
      // Declared ISO-8859-1, OpenLyrics 0.7 <line> elements, a translation beside the verses.
      "openlyrics/sem-ordem.xml",
      [{ id: 1, title: "Graça", reference: "", verses: [lines("Graça sublime", "que me salvou")], chorus: "Louvado seja" }],
      ['openlyrics/sem-ordem.xml: "Graça": the verses in en left out (the song is read in pt)', BY_TITLE(1)],
    ],
    [
      // Inline chords, a line of chords only, a labelled chorus sung twice, a verse named by a
      // comment, {chorus} and {key} directives, a bridge and a tab.
      "chordpro/vem-senhor.cho",
      [
        {
          id: 12,
          title: "Vem, Senhor",
          reference: "12 - Louvores do Reino",
          verses: [
            lines("Vem, Senhor, vem habitar", "Em meu coração"),
            lines("Tua paz e teu amor", "Sobre nós vêm derramar"),
            "Santo, santo, santo és",
          ],
          chorus: lines("Maranata, maranata,", "Vem, Senhor Jesus"),
        },
      ],
      [
        'chordpro/vem-senhor.cho: "Vem, Senhor": 1 line of chords only left out',
        'chordpro/vem-senhor.cho: "Vem, Senhor": 1 tablature or notation part left out',
        'chordpro/vem-senhor.cho: "Vem, Senhor": a bridge kept as verse 3',
      ],
    ],
    [
      // Two songs in one file ({ns}); the first is only a chorus, the second has no entry.
      "chordpro/dois-cantos.chopro",
      [
        { id: 1, title: "Primeiro canto", reference: "3 - Cânticos", verses: ["Glória, glória"], chorus: "" },
        { id: 2, title: "Segundo canto", reference: "", verses: [lines("Única estrofe,", "sem coro")], chorus: "" },
      ],
      [
        'chordpro/dois-cantos.chopro: "Primeiro canto": no verse: the chorus kept as verse 1',
        'chordpro/dois-cantos.chopro: "Segundo canto": no songbook entry number',
        BY_TITLE(2),
      ],
    ],
    [
      // Chords over the words, numbered stanzas, a "Refrão:" stanza written out twice.
      "text/aleluia.txt",
      [
        {
          id: 1,
          title: "Aleluia ao Rei",
          reference: "",
          verses: [
            lines("Cantai ao Senhor um cântico novo,", "Cantai ao Senhor, toda a terra"),
            lines("Bendizei o seu nome,", "anunciai a sua salvação"),
          ],
          chorus: lines("Aleluia, aleluia,", "O nosso Deus reina (2x)"),
        },
      ],
      ['text/aleluia.txt: "Aleluia ao Rei": 4 lines of chords only left out', BY_TITLE(1)],
    ],
    [
      // Windows-1252 bytes and CR LF line ends.
      "text/latin1.txt",
      [{ id: 1, title: "Hino antigo", reference: "", verses: [lines("Coração contrito", "perdão achou")], chorus: "" }],
      ['text/latin1.txt: "Hino antigo": not UTF-8: read as Windows-1252 (Latin-1); check its accented letters', BY_TITLE(1)],
    ],
  ])("%s", (name, records, report) => {
    const imported = importFixtures(name);
    expect(imported.records).toEqual(records);
    expect(imported.report).toEqual(report);
    expect(imported.failures).toEqual([]);
  });

  it("names each file that cannot be read, with the reason, and keeps no song of it", () => {
    const imported = importFixtures("broken", "no-such-folder");
    expect(imported.failures).toEqual([
      "broken/outro.xml: not an OpenLyrics song: the root element is <html>",
      "broken/quebrado.xml: not well-formed XML: Expected closing tag 'lines' (opened in line 5, col 22) instead of closing tag 'verse'. (line 5, column 50)",
      "no-such-folder: not found",
    ]);
    // A directive left open is no reason to lose the words around it.
    expect(imported.records).toEqual([{ id: 1, title: "quebrado", reference: "", verses: ["Linha"], chorus: "" }]);
    expect(imported.report).toEqual([
      'broken/quebrado.cho: "quebrado": 1 directive without a closing brace left out',
      'broken/quebrado.cho: "quebrado": no title: the file name "quebrado" is used',
      BY_TITLE(1),
    ]);
  });
});

describe("importCollection, a folder", () => {
  it("reads sub-folders, reports other files, numbers by title when an entry is missing", () => {
    const imported = importFixtures("mixed");
    expect(imported.records.map(({ id, title }) => [id, title])).toEqual([
      [1, "Aleluia ao Rei"],
      [2, "Castelo forte"],
      [3, "Vem, Senhor"],
    ]);
    expect(imported.report).toEqual([
      "mixed/LEIA-ME.md: left out: not a supported format (.md; the import reads .xml .cho .chordpro .chopro .crd .pro .txt)",
      'mixed/castelo-forte.xml: "Castelo forte": 1 line of chords only left out',
      'mixed/castelo-forte.xml: "Castelo forte": left out, as the corpus has no place for it: the author',
      'mixed/castelo-forte.xml: "Castelo forte": the bridge "b" kept as verse 3',
      'mixed/sub/aleluia.txt: "Aleluia ao Rei": 4 lines of chords only left out',
      'mixed/sub/vem-senhor.cho: "Vem, Senhor": 1 line of chords only left out',
      'mixed/sub/vem-senhor.cho: "Vem, Senhor": 1 tablature or notation part left out',
      'mixed/sub/vem-senhor.cho: "Vem, Senhor": a bridge kept as verse 3',
      'mixed/sub/aleluia.txt: "Aleluia ao Rei": no songbook entry number',
      BY_TITLE(3),
    ]);
  });

  it("keeps the entry numbers as ids, in ascending order, when every song has its own", () => {
    const imported = importFixtures("openlyrics/castelo-forte.xml", "openlyrics/dois-coros.xml", "chordpro/vem-senhor.cho");
    expect(imported.records.map(({ id }) => id)).toEqual([7, 12, 42]);
  });
});

describe("importCollection, what a file brings to the terminal", () => {
  let folder: string | undefined;
  afterEach(() => {
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  it("escapes the controls of a file's name and the bidirectional controls of a title", () => {
    folder = mkdtempSync(join(tmpdir(), "orvanel-import-"));
    writeFileSync(join(folder, "a\u001b[2Jb.txt"), "Hino \u202eoc \\u001b\n\nG C D\nUm\n");
    writeFileSync(join(folder, "c\u0007.txt"), "");
    const shown = folder;
    const { report, failures } = importCollection([folder]);
    expect(report).toContain(`${shown}/a\\u001b[2Jb.txt: "Hino \\u202eoc \\\\u001b": 1 line of chords only left out`);
    expect(failures).toEqual([`${shown}/c\\u0007.txt: empty: 0 bytes`]);
    const everything = [...report, ...failures].join("");
    // eslint-disable-next-line no-control-regex -- finding control characters is the point
    expect(everything).not.toMatch(/[\u0000-\u0008\u000a-\u001f\u007f-\u009f\u202a-\u202e\u2066-\u2069]/u);
  });

  it("refuses a file with a control character in its words, so its title is never printed", () => {
    folder = mkdtempSync(join(tmpdir(), "orvanel-import-"));
    writeFileSync(join(folder, "escape.cho"), "{title: \u001b]0;pwned\u0007Hino}\nUm\n");
    const { records, failures } = importCollection([folder]);
    expect(records).toEqual([]);
    expect(failures).toEqual([`${folder}/escape.cho: a control character: U+001B on line 1`]);
  });
});

describe("corpusText", () => {
  let folder: string | undefined;
  afterEach(() => {
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  it("writes what the build's corpus check accepts, one record per line", () => {
    const { records } = importFixtures("openlyrics", "chordpro", "text");
    const text = corpusText(records);
    expect(validateCorpus(text, "hinos.json")).toEqual([]);
    expect(text.split("\n")).toHaveLength(records.length + 3);
    expect(JSON.parse(text)).toEqual(records);
  });

  it("turns tabs and runs of spaces into one space, as the corpus form has no tabs", () => {
    folder = mkdtempSync(join(tmpdir(), "orvanel-import-"));
    writeFileSync(join(folder, "tabs.cho"), "{title: Com\ttab}\nUma\tlinha  com   espaços\n");
    const { records } = importCollection([folder]);
    expect(records).toEqual([{ id: 1, title: "Com tab", reference: "", verses: ["Uma linha com espaços"], chorus: "" }]);
    expect(validateCorpus(corpusText(records), "x.json")).toEqual([]);
  });
});
