// From a file's bytes to its text, or to the reason it holds none. Song files are UTF-8 as a
// rule; older Windows programs write Windows-1252, and some write UTF-16 with a byte order mark.
// UTF-16 without one is refused rather than guessed: read as 8-bit text it becomes "C\0o\0…".

import type { Refusal } from "./song.ts";

// The platform's decoder, which Node and the web view both have; the readers are checked without
// either's type declarations, so its shape is written here.
interface TextDecoding {
  decode(bytes: Uint8Array): string;
}
const TextDecoder = (
  globalThis as unknown as { TextDecoder: new (label: string, options?: { fatal?: boolean }) => TextDecoding }
).TextDecoder;

export type Decoded = { readonly text: string; readonly problems: readonly string[] } | { readonly refused: Refusal; readonly detail: string };

/**
 * The text of `bytes`. In an XML file (`xml`), the file's own encoding declaration is honoured
 * when the bytes are not UTF-8 and the platform knows the name.
 */
export function decodeText(bytes: Uint8Array, xml: boolean): Decoded {
  if (bytes.length === 0) return { refused: "empty", detail: "0 bytes" };
  const decoded = decodeBytes(bytes, xml);
  if ("refused" in decoded) return decoded;
  const unwanted = firstControl(decoded.text);
  if (unwanted !== undefined) {
    const { code, line, binary } = unwanted;
    const where = `U+${code.toString(16).toUpperCase().padStart(4, "0")} on line ${line}`;
    return binary
      ? { refused: "binary", detail: `NULs or many control characters, the first ${where}` }
      : { refused: "control", detail: where };
  }
  if (decoded.text.trim() === "") return { refused: "empty", detail: "only blank space" };
  return decoded;
}

function decodeBytes(bytes: Uint8Array, xml: boolean): Decoded {
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return utf16(bytes, "utf-16le");
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return utf16(bytes, "utf-16be");
  if (looksLikeUtf16(bytes)) {
    return { refused: "binary", detail: "UTF-16 without a byte order mark; saved as UTF-8 it can be read" };
  }
  try {
    // The decoder drops a leading byte order mark.
    return { text: new TextDecoder("utf-8", { fatal: true }).decode(bytes), problems: [] };
  } catch {
    // Not UTF-8: below.
  }
  const declared = xml ? declaredEncoding(bytes) : undefined;
  if (declared !== undefined && !WINDOWS_1252_NAMES.has(declared)) {
    try {
      return { text: new TextDecoder(declared).decode(bytes), problems: [] };
    } catch {
      // A name the platform does not know; Windows-1252 is the likeliest.
    }
  }
  return {
    text: windows1252(bytes),
    // A file that says it is Windows-1252 (or Latin-1) is read as it says.
    problems: declared !== undefined && WINDOWS_1252_NAMES.has(declared) ? [] : ["not UTF-8: read as Windows-1252 (Latin-1); check its accented letters"],
  };
}

// The names under which the platforms' decoders mean Windows-1252 (ISO-8859-1 among them: in
// practice a file so labelled is Windows-1252).
const WINDOWS_1252_NAMES = new Set(["windows-1252", "cp1252", "iso-8859-1", "iso8859-1", "latin1", "l1", "us-ascii", "ascii"]);

// Windows-1252 where it differs from ISO-8859-1, bytes 0x80 to 0x9F; the five it leaves unused
// stay the C1 controls, which are then refused. Written out here because not every platform's
// decoder has it right (some Node versions decode the label as ISO-8859-1).
const HIGH_1252 = [
  0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160, 0x2039, 0x152, 0x8d, 0x17d, 0x8f,
  0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178,
];

function windows1252(bytes: Uint8Array): string {
  const chunks: string[] = [];
  const chunk = 8192;
  for (let start = 0; start < bytes.length; start += chunk) {
    const codes = Array.from(bytes.subarray(start, start + chunk), (byte) => (byte >= 0x80 && byte <= 0x9f ? HIGH_1252[byte - 0x80]! : byte));
    chunks.push(String.fromCharCode(...codes));
  }
  return chunks.join("");
}

function utf16(bytes: Uint8Array, encoding: "utf-16le" | "utf-16be"): Decoded {
  try {
    return { text: new TextDecoder(encoding, { fatal: true }).decode(bytes), problems: [] };
  } catch {
    return { refused: "binary", detail: `its byte order mark says ${encoding === "utf-16le" ? "UTF-16LE" : "UTF-16BE"}, which the rest is not` };
  }
}

/**
 * Text in UTF-16 without a mark: in its first kilobyte, most bytes at even places or most at odd
 * places are zero (the high byte of Latin letters), which no 8-bit text shows.
 */
function looksLikeUtf16(bytes: Uint8Array): boolean {
  const length = Math.min(bytes.length, 1024) & ~1;
  if (length < 2) return false;
  let evenZeros = 0;
  let oddZeros = 0;
  for (let i = 0; i < length; i += 2) {
    if (bytes[i] === 0) evenZeros++;
    if (bytes[i + 1] === 0) oddZeros++;
  }
  const half = length / 2;
  return (evenZeros > half * 0.4 && oddZeros < half * 0.1) || (oddZeros > half * 0.4 && evenZeros < half * 0.1);
}

/** The encoding an XML declaration at the start names, lower case; undefined for UTF-8 or none. */
function declaredEncoding(bytes: Uint8Array): string | undefined {
  let head = "";
  for (let i = 0; i < Math.min(bytes.length, 200); i++) head += String.fromCharCode(bytes[i]!);
  const declared = /^\s*<\?xml[^>]*\bencoding\s*=\s*["']([A-Za-z0-9._-]{1,40})["']/.exec(head)?.[1]?.toLowerCase();
  return declared === undefined || declared === "utf-8" || declared === "utf8" ? undefined : declared;
}

/**
 * The first character that has no place in a song's text: C0 controls other than tab, line feed
 * and carriage return, DEL, and the C1 controls. `binary` when there are many, or a NUL: then the
 * file is no text at all rather than text with a stray character.
 */
function firstControl(text: string): { code: number; line: number; binary: boolean } | undefined {
  let first: { code: number; line: number } | undefined;
  let controls = 0;
  let nul = false;
  let line = 1;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    if (code === 0x0a) line++;
    const control = (code < 0x20 && code !== 0x09 && code !== 0x0a && code !== 0x0d) || (code >= 0x7f && code <= 0x9f);
    if (!control) continue;
    controls++;
    if (code === 0) nul = true;
    first ??= { code, line };
  }
  if (first === undefined) return undefined;
  return { ...first, binary: nul || controls > Math.max(8, text.length / 100) };
}
