// The bundled faces against the characters the window draws: every character of the shipped
// collection and of the interface's own texts must have a glyph in every face, or that character
// would be drawn in a system face beside the designed ones. The faces are read as the stylesheet
// names them, so a face swapped for another subset is checked too.

import { readFileSync, readdirSync } from "node:fs";
import { createRequire } from "node:module";
import { join, relative } from "node:path";
import { fileURLToPath } from "node:url";
import * as fontkit from "fontkit";
import ts from "typescript";
import { describe, expect, it } from "vitest";
import { parseCorpus } from "./catalogue/records";

const here = fileURLToPath(new URL(".", import.meta.url));
const require = createRequire(import.meta.url);

interface Face {
  rule: string;
  file: string;
  characters: Set<number>;
}

/** The stylesheet as the build inlines it: the entry's own text and each stylesheet it imports. */
function stylesheetText(): string {
  const entry = readFileSync(join(here, "styles.css"), "utf8");
  return entry.replace(/@import "([^"]+)";/g, (_, path: string) => readFileSync(join(here, path), "utf8"));
}

/** The stylesheet's @font-face rules: family, style and weight, and the face file each names. */
function bundledFaces(): Face[] {
  const css = stylesheetText();
  return [...css.matchAll(/@font-face\s*{([^}]*)}/g)].map(([, body = ""]) => {
    const value = (property: string) => new RegExp(`${property}:\\s*([^;]+);`).exec(body)?.[1]?.trim() ?? "";
    const url = /url\("([^"]+)"\)/.exec(body)?.[1] ?? "";
    const file = require.resolve(url);
    const font = fontkit.create(readFileSync(file));
    if (!("characterSet" in font)) throw new Error(`${url}: a collection, not one face`);
    return {
      rule: `${value("font-family")} ${value("font-style")} ${value("font-weight")}`,
      file: url,
      characters: new Set(font.characterSet),
    };
  });
}

/** Every text of the shipped collection: titles, references, verses and choruses. */
function collectionTexts(): string[] {
  const records = parseCorpus(readFileSync(join(here, "../data/hymns.json"), "utf8"));
  return records.flatMap((record) => [record.title, record.reference, ...record.verses, record.chorus ?? ""]);
}

/** Every string and JSX text in the document's sources (not the tests): the interface's texts. */
function interfaceTexts(): string[] {
  const texts: string[] = [];
  const visit = (node: ts.Node) => {
    if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node) || ts.isTemplateHead(node) || ts.isTemplateMiddle(node) || ts.isTemplateTail(node) || ts.isJsxText(node)) {
      texts.push(node.text);
    }
    ts.forEachChild(node, visit);
  };
  const sources = readdirSync(here, { recursive: true, encoding: "utf8" }).filter(
    (path) => /\.tsx?$/.test(path) && !/\.test\.tsx?$/.test(path) && !path.includes("fixtures"),
  );
  for (const path of sources) {
    const file = join(here, path);
    visit(ts.createSourceFile(relative(here, file), readFileSync(file, "utf8"), ts.ScriptTarget.Latest, true));
  }
  return texts;
}

/** The distinct characters that are drawn: no control characters (line breaks are not glyphs). */
function drawnCharacters(texts: readonly string[]): Set<number> {
  const drawn = new Set<number>();
  for (const text of texts) {
    for (const character of text) {
      const code = character.codePointAt(0)!;
      if (code >= 0x20 && code !== 0x7f) drawn.add(code);
    }
  }
  return drawn;
}

const show = (codes: Iterable<number>) =>
  [...codes].map((code) => `${String.fromCodePoint(code)} U+${code.toString(16).toUpperCase().padStart(4, "0")}`);

describe("the bundled faces", () => {
  const faces = bundledFaces();

  it("are the seven the views draw with", () => {
    expect(faces.map((face) => face.rule)).toEqual([
      '"DM Sans" normal 400',
      '"DM Sans" normal 500',
      '"DM Sans" normal 600',
      '"DM Sans" normal 700',
      '"Inter" normal 100 900',
      '"Playfair Display" normal 600',
      '"Playfair Display" italic 600',
    ]);
  });

  it.each([
    ["the shipped collection", collectionTexts],
    ["the interface", interfaceTexts],
  ])("hold every character of %s", (_what, texts) => {
    const drawn = drawnCharacters(texts());
    // The collection is Portuguese: accented letters and typographic quotes and dashes at least.
    expect(drawn.size).toBeGreaterThan(60);
    for (const face of faces) {
      const missing = [...drawn].filter((code) => !face.characters.has(code));
      expect(show(missing), `${face.rule} (${face.file})`).toEqual([]);
    }
  });

  it("would notice a character outside the latin subset", () => {
    // Guards the test itself: a face's character map is read, not taken on trust.
    const cyrillic = "Ж".codePointAt(0)!;
    for (const face of faces) expect(face.characters.has(cyrillic), face.rule).toBe(false);
  });
});
