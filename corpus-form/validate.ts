// Checks the hymn corpus file against the form the script relies on. The running script trusts the
// corpus blindly (it is parsed once at start and never checked), so every fault has to be caught
// here, at build time, with a message that says where to look.

import { parse, type ParseError } from "jsonc-parser";
import { CORPUS_KEYS } from "./record.ts";

/** How many problem lines one report shows before it only counts the rest. */
export const MAX_PROBLEM_LINES = 20;

// Real line breaks and tabs never belong in a corpus string: lines are joined by the two
// characters backslash and n, and a pasted line break would silently merge two lines on screen.
const FORBIDDEN_CHARACTERS: ReadonlyArray<readonly [string, string]> = [
  ["\n", "a line feed (U+000A)"],
  ["\r", "a carriage return (U+000D)"],
  ["\t", "a tab (U+0009)"],
];

/**
 * Returns one line per problem of the corpus text `text` (at most {@link MAX_PROBLEM_LINES}, then
 * a line with the count of the others), each starting with `fileName`; an empty list means the
 * text is a valid corpus. Example line:
 * `hymns.json: record 57 (id 58): "verses" must be an array of strings`.
 */
export function validateCorpus(text: string, fileName: string): string[] {
  let corpus: unknown;
  try {
    corpus = JSON.parse(text);
  } catch (error) {
    return [`${fileName}: not valid JSON: ${describeJsonError(text, error)}`];
  }
  const problems = corpusProblems(corpus);
  const shown = problems.slice(0, MAX_PROBLEM_LINES).map((problem) => `${fileName}: ${problem}`);
  const hidden = problems.length - shown.length;
  if (hidden > 0) {
    shown.push(`${fileName}: and ${hidden} more problem${hidden === 1 ? "" : "s"}`);
  }
  return shown;
}

function corpusProblems(corpus: unknown): string[] {
  if (!Array.isArray(corpus)) {
    return [`the corpus must be a JSON array of records, not ${describeType(corpus)}`];
  }
  if (corpus.length === 0) {
    // The shell opens on the first hymn, so an empty corpus would fail only at run time.
    return ["the corpus holds no records"];
  }
  const problems: string[] = [];
  const positionOfId = new Map<number, number>();
  let previousId: number | undefined;
  corpus.forEach((record: unknown, index) => {
    const position = index + 1;
    if (typeof record !== "object" || record === null || Array.isArray(record)) {
      problems.push(`record ${position}: must be an object, not ${describeType(record)}`);
      return;
    }
    const fields = record as Record<string, unknown>;
    const where = `record ${position} (${"id" in fields ? `id ${JSON.stringify(fields.id)}` : "no id"})`;
    problems.push(...keyProblems(Object.keys(fields)).map((problem) => `${where}: ${problem}`));

    if ("id" in fields) {
      const id = fields.id;
      if (typeof id !== "number" || !Number.isSafeInteger(id) || id < 1) {
        problems.push(`${where}: "id" must be a whole positive integer`);
      } else {
        const earlier = positionOfId.get(id);
        if (earlier !== undefined) {
          problems.push(`${where}: "id" repeats the id of record ${earlier}`);
        } else {
          if (previousId !== undefined && id < previousId) {
            problems.push(`${where}: "id" must be greater than the id before it (${previousId})`);
          }
          positionOfId.set(id, position);
        }
        previousId = id;
      }
    }
    for (const key of ["title", "reference", "chorus"] as const) {
      if (!(key in fields)) continue;
      const value = fields[key];
      if (typeof value !== "string") {
        problems.push(`${where}: "${key}" must be a string`);
      } else {
        problems.push(...characterProblems(value).map((problem) => `${where}: "${key}" holds ${problem}`));
      }
    }
    if ("verses" in fields) {
      const verses = fields.verses;
      if (!Array.isArray(verses) || !verses.every((verse) => typeof verse === "string")) {
        problems.push(`${where}: "verses" must be an array of strings`);
      } else {
        verses.forEach((verse: string, verseIndex) => {
          for (const problem of characterProblems(verse)) {
            problems.push(`${where}: "verses" item ${verseIndex + 1} holds ${problem}`);
          }
        });
      }
    }
  });
  return problems;
}

function keyProblems(keys: string[]): string[] {
  const problems: string[] = [];
  for (const key of CORPUS_KEYS) {
    if (!keys.includes(key)) problems.push(`missing key "${key}"`);
  }
  for (const key of keys) {
    if (!(CORPUS_KEYS as readonly string[]).includes(key)) problems.push(`unexpected key ${JSON.stringify(key)}`);
  }
  if (problems.length === 0 && keys.some((key, index) => key !== CORPUS_KEYS[index])) {
    problems.push(`keys must be in the order ${CORPUS_KEYS.map((key) => `"${key}"`).join(", ")}`);
  }
  return problems;
}

function characterProblems(value: string): string[] {
  return FORBIDDEN_CHARACTERS.filter(([character]) => value.includes(character)).map(([, name]) => name);
}

function describeType(value: unknown): string {
  if (value === null) return "null";
  if (Array.isArray(value)) return "an array";
  if (typeof value === "object") return "an object";
  return `a ${typeof value}`;
}

/**
 * Turns a JSON.parse error into one line that ends with the line and column of the fault. V8
 * names the exact character for most faults ("... in JSON at position 10"); for an unexpected
 * token or an early end it quotes the text instead, newlines and all, and the place then comes
 * from a strict parse (no comments, no trailing commas) that reports where the bad token starts.
 */
function describeJsonError(text: string, error: unknown): string {
  const raw = error instanceof Error ? error.message : String(error);
  let message = raw;
  let position: number | undefined;
  const located = /^(.*?)(?: in JSON)? at position (\d+)(?: \(line \d+ column \d+\))?$/s.exec(raw);
  if (located) {
    message = located[1]!;
    position = Number(located[2]);
  } else {
    const quoted = /^(.*?), ".*" is not valid JSON$/s.exec(raw);
    if (quoted) message = quoted[1]!;
  }
  position ??= firstSyntaxErrorOffset(text);
  const { line, column } = lineAndColumn(text, position);
  return `${message.replace(/\s+/g, " ")} at line ${line}, column ${column}`;
}

/** Where the first syntax error of `text` starts, as a UTF-16 offset; the end if none is found. */
function firstSyntaxErrorOffset(text: string): number {
  const errors: ParseError[] = [];
  parse(text, errors, { disallowComments: true, allowTrailingComma: false, allowEmptyContent: false });
  return errors[0]?.offset ?? text.length;
}

/** 1-based line and column of a UTF-16 offset; a column counts code points, as editors do. */
function lineAndColumn(text: string, position: number): { line: number; column: number } {
  const before = text.slice(0, Math.min(position, text.length));
  const lineStart = before.lastIndexOf("\n") + 1;
  return {
    line: before.split("\n").length,
    column: [...before.slice(lineStart)].length + 1,
  };
}
