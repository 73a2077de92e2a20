// Good and bad files of every format through the one entry point, hostile ones among them. A
// reader that backtracks or rescans would make one of these cases run past the test timeout;
// no case times itself.
import { describe, expect, it } from "vitest";
import { MAX_SONG_FILE_BYTES, readSongFile, type FileReading, type Refusal, type Song } from "./index.ts";

const utf8 = (text: string): Uint8Array => new TextEncoder().encode(text);

/** `text` as UTF-16 in the given byte order, with or without a byte order mark. */
function utf16(text: string, order: "le" | "be", mark: boolean): Uint8Array {
  const units = (mark ? "\uFEFF" : "") + text;
  const bytes = new Uint8Array(units.length * 2);
  for (let i = 0; i < units.length; i++) {
    const code = units.charCodeAt(i);
    bytes[2 * i + (order === "le" ? 0 : 1)] = code & 0xff;
    bytes[2 * i + (order === "le" ? 1 : 0)] = code >> 8;
  }
  return bytes;
}

/** Latin-1 bytes, one per character (Windows-1252 agrees with it on these). */
const latin1 = (text: string): Uint8Array => Uint8Array.from(text, (c) => c.charCodeAt(0));

function songsOf(reading: FileReading): readonly Song[] {
  if ("refused" in reading) throw new Error(`refused: ${reading.refused}: ${reading.detail}`);
  return reading.songs;
}

function refusalOf(reading: FileReading): Refusal | "read" {
  return "refused" in reading ? reading.refused : "read";
}

type Good = [string, string, Uint8Array | string, Partial<Song>];
type Bad = [string, string, Uint8Array | string, Refusal | "read"];

const bytesOf = (content: Uint8Array | string) => (typeof content === "string" ? utf8(content) : content);

function song(properties: string, lyrics: string): string {
  return `<?xml version="1.0" encoding="UTF-8"?>
<song xmlns="http://openlyrics.info/namespace/2009/song" version="0.9">
  <properties>${properties}</properties>
  <lyrics>${lyrics}</lyrics>
</song>`;
}
const titled = (title: string) => `<titles><title>${title}</title></titles>`;

describe("OpenLyrics", () => {
  it.each<Good>([
    [
      "every field the own hymns have, parts each once and the order with its repeats",
      "hino.xml",
      song(
        `<titles><title>Castelo forte</title><title>A mighty fortress</title></titles>
         <authors><author type="words">Martinho Lutero</author><author type="translation" lang="pt">J. E. von Hafe</author></authors>
         <copyright>Domínio público</copyright><ccliNo>42964</ccliNo>
         <verseOrder>v1 C v2 c</verseOrder>
         <songbooks><songbook name="Hinário" entry="42"/><songbook name="Meus hinos" entry="S12"/></songbooks>
         <comments><comment>orvanel-id: 1B4E28BA-2FA1-41D2-883F-0016D3CCA427</comment><comment>Cantar de pé</comment></comments>`,
        `<verse name="v1"><lines>Castelo forte<br/>é nosso Deus</lines></verse>
         <verse name="C"><lines>Coro</lines></verse>
         <verse name="v2"><lines>Segunda</lines></verse>`,
      ),
      {
        identity: "1b4e28ba-2fa1-41d2-883f-0016d3cca427",
        title: "Castelo forte",
        otherTitles: ["A mighty fortress"],
        code: "S12",
        reference: "42 - Hinário",
        songbooks: [{ name: "Hinário", entry: "42" }],
        parts: [
          { kind: "verse", label: "v1", lines: ["Castelo forte", "é nosso Deus"] },
          { kind: "chorus", label: "c", lines: ["Coro"] },
          { kind: "verse", label: "v2", lines: ["Segunda"] },
        ],
        order: [0, 1, 2, 1],
        authors: ["Martinho Lutero", "J. E. von Hafe"],
        copyright: "Domínio público",
        ccli: "42964",
        problems: ["1 comment left out"],
      },
    ],
    [
      "chords, comments and formatting inside lines; a line of chords alone is no line",
      "acordes.xml",
      song(
        titled("Acordes"),
        `<verse name="v1"><lines><chord root="D"/><chord root="G"/><br/><chord root="C"/>Cas<chord root="G">te</chord>lo <tag name="it">for</tag>te<comment>rit.</comment><br/>G C D</lines></verse>`,
      ),
      {
        parts: [{ kind: "verse", label: "v1", lines: ["Castelo forte"] }],
        problems: ["2 lines of chords only left out"],
      },
    ],
    [
      "XML's own escapes and character references read as usual; the layout of the XML dropped",
      "escapes.xml",
      song(
        titled("Tu &amp; eu"),
        `<verse name="v1">
           <lines>
             &#224; tua m&#xE3;o &lt;sempre&gt;<br/>
             C:\\nada
           </lines>
         </verse>`,
      ),
      { title: "Tu & eu", parts: [{ kind: "verse", label: "v1", lines: ["à tua mão <sempre>", "C:\\nada"] }] },
    ],
    [
      "OpenLyrics 0.8's <line> elements, an order naming a missing part, another language left out",
      "antigo.xml",
      song(
        `${titled("Antigo")}<verseOrder>v1 v9</verseOrder>`,
        `<verse name="v1" lang="pt"><lines><line>Um</line><line>Dois</line></lines></verse>
         <verse name="v1" lang="en"><lines><line>One</line></lines></verse>`,
      ),
      {
        parts: [{ kind: "verse", label: "v1", lines: ["Um", "Dois"] }],
        order: [0],
        problems: ["the verses in en left out (the song is read in pt)", 'the verse order names "v9", which the song does not have'],
      },
    ],
    [
      "a part name OpenLyrics does not have is kept as an ending, under its own name; instruments left out",
      "outro.xml",
      song(
        titled("Outro"),
        `<verse name="v1"><lines>Verso</lines></verse><instrument name="i1"><beat><chord root="G"/></beat></instrument><verse name="o1"><lines>Outro</lines></verse>`,
      ),
      {
        parts: [
          { kind: "verse", label: "v1", lines: ["Verso"] },
          { kind: "ending", label: "o1", lines: ["Outro"] },
        ],
        order: [],
        problems: ["1 instrumental part left out", '"o1": no OpenLyrics part name, kept as an ending'],
      },
    ],
    [
      "UTF-16 with a byte order mark",
      "utf16.xml",
      utf16(song(titled("Graça"), `<verse name="v1"><lines>Graça sublime</lines></verse>`).replace("UTF-8", "UTF-16"), "le", true),
      { title: "Graça", parts: [{ kind: "verse", label: "v1", lines: ["Graça sublime"] }] },
    ],
    [
      "an encoding the file declares, when its bytes are not UTF-8",
      "latin1.xml",
      latin1(song(titled("Coração"), `<verse name="v1"><lines>perdão</lines></verse>`).replace("UTF-8", "ISO-8859-1")),
      { title: "Coração", parts: [{ kind: "verse", label: "v1", lines: ["perdão"] }] },
    ],
  ])("%s", (_, name, content, expected) => {
    const [read] = songsOf(readSongFile(name, bytesOf(content)));
    expect(read).toMatchObject(expected);
  });

  it.each<Bad>([
    [
      "a DOCTYPE with entities, refused before any parse",
      "bomba.xml",
      `<?xml version="1.0"?><!DOCTYPE song [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>${song(titled("&c;"), `<verse name="v1"><lines>&c;</lines></verse>`).replace(/^<\?xml[^>]*>/, "")}`,
      "doctype",
    ],
    ["an external DOCTYPE", "externo.xml", `<!DOCTYPE song SYSTEM "file:///etc/passwd">${song(titled("X"), "")}`, "doctype"],
    ["a closing tag missing", "quebrado.xml", song(titled("X"), `<verse name="v1"><lines>Um</verse>`), "malformed-xml"],
    ["no XML at all", "texto.xml", "Castelo forte é nosso Deus", "malformed-xml"],
    ["another XML document", "pagina.xml", "<html><body>Olá</body></html>", "not-a-song"],
    ["a song without a lyric line", "vazio.xml", song(titled("Vazio"), `<verse name="v1"><lines><chord root="G"/></lines></verse>`), "no-lyrics"],
    ["UTF-16 without a byte order mark", "sem-marca.xml", utf16(song(titled("X"), `<verse name="v1"><lines>Um</lines></verse>`), "le", false), "binary"],
    ["a control character in a title", "escape.xml", song(titled("\u001b[31mVermelho"), `<verse name="v1"><lines>Um</lines></verse>`), "control"],
  ])("refuses %s", (_, name, content, reason) => {
    expect(refusalOf(readSongFile(name, bytesOf(content)))).toBe(reason);
  });
});

describe("ChordPro", () => {
  it.each<Good>([
    [
      "directives, sections with labels, inline chords, {chorus} repeats and tablature left out",
      "hino.cho",
      `{title: Vem, Senhor}
{subtitle: Maranata}
{artist: Anónimo}
{composer: Outro Autor}
{copyright: Domínio público}
{ccli: 1234}
{meta: songbook Louvores}
{meta: entry 12}
# a comment line of the file
{key: G}

{start_of_verse: Verso 1}
[G]Vem, Senhor, [C]vem habi[D]tar
Em meu [G]coração
{end_of_verse}

{soc: Refrão}
Ma[C]ranata
{eoc}
{chorus}

{sob}
Santo, [Em]santo
{eob}

{start_of_tab}
e|--3--2--0--|
{end_of_tab}
{c: Coro}
{chorus: Refrão}
`,
      {
        title: "Vem, Senhor",
        otherTitles: ["Maranata"],
        authors: ["Anónimo", "Outro Autor"],
        copyright: "Domínio público",
        ccli: "1234",
        songbooks: [{ name: "Louvores", entry: "12" }],
        reference: "12 - Louvores",
        parts: [
          { kind: "verse", label: "Verso 1", lines: ["Vem, Senhor, vem habitar", "Em meu coração"] },
          { kind: "chorus", label: "Refrão", lines: ["Maranata"] },
          { kind: "bridge", label: "", lines: ["Santo, santo"] },
        ],
        order: [0, 1, 1, 2, 1],
        problems: ["1 tablature or notation part left out"],
      },
    ],
    [
      "parts by blank lines and headings; a chorus written out again is the same chorus; chord lines left out",
      "folha.chordpro",
      `{t: Folha}

Coro:
[G]Aleluia

G  C  D/F#  Em7
Primeiro verso

{c: Coro}
Aleluia
`,
      {
        parts: [
          { kind: "chorus", label: "Coro", lines: ["Aleluia"] },
          { kind: "verse", label: "", lines: ["Primeiro verso"] },
        ],
        order: [0, 1, 0],
        problems: ["1 line of chords only left out"],
      },
    ],
    [
      "several songs in one file",
      "dois.pro",
      "{title: Um}\nPrimeiro\n{new_song}\n{title: Dois}\nSegundo\n{ns}\n",
      { title: "Um" },
    ],
    [
      "a literal backslash-n stays one line; an unclosed chord and directive are left out",
      "barra.crd",
      "{title: Barra}\nC:\\nada é [G\n{comment: sem fecho\n",
      { parts: [{ kind: "verse", label: "", lines: ["C:\\nada é"] }], problems: ["1 directive without a closing brace left out"] },
    ],
  ])("%s", (_, name, content, expected) => {
    const [read] = songsOf(readSongFile(name, bytesOf(content)));
    expect(read).toMatchObject(expected);
  });

  it("reads every song of a file", () => {
    const songs = songsOf(readSongFile("dois.chopro", utf8("{title: Um}\nPrimeiro\n{new_song}\n{title: Dois}\nSegundo\n")));
    expect(songs.map((read) => [read.title, read.parts[0]?.lines])).toEqual([
      ["Um", ["Primeiro"]],
      ["Dois", ["Segundo"]],
    ]);
  });

  it.each<Bad>([
    ["an empty file", "vazio.cho", "", "empty"],
    ["a blank file", "branco.cho", " \n\t\r\n  \n", "empty"],
    ["directives and chords only", "acordes.cho", "{title: Só acordes}\n[G] [C] [D]\nG C D\n", "no-lyrics"],
    ["the crafted comment: 3,000 spaces", "c3k.cho", `{c: a${" ".repeat(3000)}!}`, "no-lyrics"],
    ["the crafted comment: 16 KB of spaces", "c16k.cho", `{c: a${" ".repeat(16 * 1024)}!}`, "no-lyrics"],
    ["the crafted comment, unclosed, in a 1 MB line", "c1m.cho", `{c: a${" ".repeat(MAX_SONG_FILE_BYTES - 10)}`, "no-lyrics"],
    ["a 6 MB line of chords", "g6m.cho", "G ".repeat(3 * 1024 * 1024), "too-large"],
    ["a line of chords just under the limit", "g1m.cho", "G ".repeat(MAX_SONG_FILE_BYTES / 2 - 1), "no-lyrics"],
    ["a line of opening brackets", "colchetes.cho", `Texto ${"[".repeat(MAX_SONG_FILE_BYTES - 10)}`, "read"],
    ["a line of bracketed chords", "pares.cho", "[G]".repeat(MAX_SONG_FILE_BYTES / 3 - 1), "no-lyrics"],
    ["a name the readers do not take", "hino.docx", "{title: X}\nUm\n", "format"],
  ])("%s: %s", (_, name, content, reason) => {
    expect(refusalOf(readSongFile(name, bytesOf(content)))).toBe(reason);
  });
});

describe("plain text", () => {
  it.each<Good>([
    [
      "the title, numbered stanzas, a chorus heading, chord lines left out, the chorus sung again",
      "aleluia.txt",
      `Aleluia ao Rei

1.
G          C       D
Cantai ao Senhor
Em   C  D
toda a terra

Refrão:
Aleluia, aleluia (2x)

2.
Bendizei o seu nome

Refrão:
Aleluia, aleluia (2x)
`,
      {
        title: "Aleluia ao Rei",
        parts: [
          { kind: "verse", label: "1", lines: ["Cantai ao Senhor", "toda a terra"] },
          { kind: "chorus", label: "Refrão", lines: ["Aleluia, aleluia (2x)"] },
          { kind: "verse", label: "2", lines: ["Bendizei o seu nome"] },
        ],
        order: [0, 1, 2, 1],
        problems: ["2 lines of chords only left out"],
      },
    ],
    [
      "Windows-1252, reported",
      "latin1.txt",
      latin1("Hino antigo\r\n\r\nCoração contrito\r\nperdão achou \x93sim\x94\r\n"),
      {
        title: "Hino antigo",
        parts: [{ kind: "verse", label: "", lines: ["Coração contrito", "perdão achou “sim”"] }],
        problems: ["not UTF-8: read as Windows-1252 (Latin-1); check its accented letters"],
      },
    ],
    [
      "UTF-16 big-endian with a byte order mark",
      "utf16.txt",
      utf16("Graça\n\nGraça sublime\n", "be", true),
      { title: "Graça", parts: [{ kind: "verse", label: "", lines: ["Graça sublime"] }] },
    ],
    [
      "UTF-8 with a byte order mark; inline chords out, a bracketed heading kept as a heading",
      "marca.txt",
      "\uFEFFTítulo\n\n[Chorus]\nCas[G]telo [D/F#]forte\nC:\\nada\n",
      { title: "Título", parts: [{ kind: "chorus", label: "Chorus", lines: ["Castelo forte", "C:\\nada"] }] },
    ],
  ])("%s", (_, name, content, expected) => {
    const [read] = songsOf(readSongFile(name, bytesOf(content)));
    expect(read).toMatchObject(expected);
  });

  it("reads a control-free text with tabs and carriage returns", () => {
    const [read] = songsOf(readSongFile("tabs.txt", utf8("Título\r\rUm\tdois\r")));
    expect(read?.parts).toEqual([{ kind: "verse", label: "", lines: ["Um dois"] }]);
  });

  const binary = Uint8Array.from({ length: 4096 }, (_, i) => (i * 7919 + 13) % 256);
  it.each<Bad>([
    ["an empty file", "vazio.txt", "", "empty"],
    ["a blank file", "branco.txt", "\n   \n\r\n", "empty"],
    ["a title and no lyrics", "titulo.txt", "Só o título\n", "no-lyrics"],
    ["a title and chord lines", "acordes.txt", "Título\n\nG C D\n| Am | F |\n", "no-lyrics"],
    ["random bytes", "aleatorio.txt", binary, "binary"],
    ["UTF-16 without a byte order mark", "sem-marca.txt", utf16("Castelo forte\n\nÉ nosso Deus\n", "le", false), "binary"],
    ["UTF-16 big-endian without a byte order mark", "sem-marca-be.txt", utf16("Castelo forte\n\nÉ nosso Deus\n", "be", false), "binary"],
    ["a terminal escape in the title", "escape.txt", "\u001b]0;título\u0007Hino\n\nUm\n", "control"],
    ["a NUL among the words", "nul.txt", "Hino\n\nUm\u0000dois\n", "binary"],
    ["a C1 control from Windows-1252's unused bytes", "c1.txt", latin1("Hino\n\nUm \x81 dois\n"), "control"],
    ["a heading-like line of a million spaces", "espacos.txt", `Título\n\nCoro${" ".repeat(MAX_SONG_FILE_BYTES - 20)}:`, "no-lyrics"],
    ["over 1 MiB", "grande.txt", `Título\n\n${"Aleluia\n".repeat(MAX_SONG_FILE_BYTES / 8)}`, "too-large"],
  ])("refuses %s", (_, name, content, reason) => {
    expect(refusalOf(readSongFile(name, bytesOf(content)))).toBe(reason);
  });
});

describe("files built to make a reader work hard", () => {
  const titledSong = (lyrics: string, properties = "") => song(`${titled("T")}${properties}`, lyrics);
  it.each<[string, string, string, Refusal | "read"]>([
    ["elements nested 120,000 deep", "fundo.xml", `<song>${"<a>".repeat(120_000)}${"</a>".repeat(120_000)}</song>`, "not-a-song"],
    ["80,000 formatting tags around one word", "tags.xml", titledSong(`<verse name="v1"><lines>${"<tag>".repeat(80_000)}x${"</tag>".repeat(80_000)}</lines></verse>`), "not-a-song"],
    ["150,000 line breaks", "linhas.xml", titledSong(`<verse name="v1"><lines>${"a<br/>".repeat(150_000)}</lines></verse>`), "read"],
    [
      "an order naming a missing part 100,000 times over 15,000 parts",
      "ordem.xml",
      titledSong('<verse name="v1"><lines>a</lines></verse>'.repeat(15_000), `<verseOrder>${"v9 ".repeat(100_000)}</verseOrder>`),
      "read",
    ],
    ["50,000 attributes", "atributos.xml", `<song ${Array.from({ length: 50_000 }, (_, i) => `a${i}="x"`).join(" ")}></song>`, "no-lyrics"],
    ["a comment left open", "comentario.xml", `<song><!--${"-".repeat(MAX_SONG_FILE_BYTES - 20)}`, "malformed-xml"],
    ["a million opening angle brackets", "angulos.xml", "<".repeat(MAX_SONG_FILE_BYTES - 10), "malformed-xml"],
    ["200,000 character references", "refs.xml", titledSong(`<verse name="v1"><lines>${"&#224;".repeat(150_000)}</lines></verse>`), "read"],
    ["40,000 different choruses", "coros.cho", Array.from({ length: 40_000 }, (_, i) => `{soc}\nc${i}\n{eoc}`).join("\n"), "read"],
    ["100,000 {chorus} repeats", "repete.cho", `{soc}\nCoro\n{eoc}\n${"{chorus}\n".repeat(100_000)}`, "read"],
    ["60,000 artists", "artistas.cho", `${Array.from({ length: 60_000 }, (_, i) => `{artist: a${i}}`).join("\n")}\nUm`, "read"],
    ["60,000 headings", "titulos.txt", `T\n${Array.from({ length: 60_000 }, (_, i) => `Coro ${i}:\nx`).join("\n")}`, "read"],
  ])("%s", (_, name, content, outcome) => {
    const reading = readSongFile(name, utf8(content));
    expect(refusalOf(reading)).toBe(outcome);
    // What a reader reports quotes the file only in short.
    const said = "refused" in reading ? [reading.detail] : reading.songs.flatMap((read) => read.problems);
    for (const line of said) expect(line.length).toBeLessThan(2_000);
  });
});
