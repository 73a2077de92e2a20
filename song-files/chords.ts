// Chords and other music among the words: inline chords ("Cas[G]telo"), lines of chords over the
// words ("G   C   D"), and tablature ("e|--0--3--|"). None of it is sung, so none of it may
// become a lyric line. Each test looks at one line once (tokens are length-bounded before any
// pattern sees them), so a line of any length costs time in proportion to it.

// A chord symbol: root (a letter, or a syllable as Latin sheets write it: "Do", "Sol"),
// accidental, quality and extensions, an optional bass ("D/F#", "Em7", "Csus4", "Bbmaj7",
// "G(add9)", "A7+"). No symbol of a sheet is longer.
const CHORD =
  /^(?:[A-H]|Do|Re|Mi|Fa|Sol|La|Si)(?:#|b|♯|♭)?(?:m|maj|min|dim|aug|sus|add|M|º|°|ø|\+|-|\d|\(|\)|#|b)*(?:\/(?:[A-H]|Do|Re|Mi|Fa|Sol|La|Si)(?:#|b|♯|♭)?)?$/;
const LONGEST_CHORD = 14;
// Marks that stand among chords on a chord line: bars, repeat marks, "N.C." (no chord), "x2".
const CHORD_LINE_MARK = /^(?:\|+|:?\|\|?:?|%|-+|\/+|\.+|N\.?C\.?|\(?x?\d+x?\)?|\(|\))$/i;

export function isChord(token: string): boolean {
  return token.length <= LONGEST_CHORD && CHORD.test(token);
}

/**
 * Whether `line` holds chords and nothing else ("G  D/F#  Em", "| C | Am |"). A lone "(2x)" is a
 * singer's note, so at least one chord must stand there.
 */
export function isChordLine(line: string): boolean {
  let chords = 0;
  for (const token of tokens(line)) {
    if (isChord(token)) chords++;
    else if (token.length > LONGEST_CHORD || !CHORD_LINE_MARK.test(token)) return false;
  }
  return chords > 0;
}

/** A line of guitar tablature: a string's name, then bars, dashes and fret numbers ("e|-0-2-|"). */
export function isTablatureLine(line: string): boolean {
  const text = line.trim();
  if (!/^[A-Ga-g]?[#b]?\|/.test(text)) return false;
  let dashes = 0;
  for (const character of text) {
    if (character === "-") dashes++;
    else if (!/[0-9|hpbrsvx/\\~^()*<>.= A-Ga-g#]/.test(character)) return false;
  }
  return dashes >= 3;
}

/**
 * A line with its bracketed chords taken out ("Cas[G]telo [D]forte" gives "Castelo forte").
 * `all`: every bracket is a chord, as in ChordPro ("[*riff]" annotations too); otherwise only a
 * bracket that holds a chord symbol is, so that "[Coro]" stays for the heading reader.
 */
export function withoutInlineChords(line: string, all: boolean): { text: string; chords: number } {
  let text = "";
  let chords = 0;
  let at = 0;
  while (at < line.length) {
    const open = line.indexOf("[", at);
    if (open < 0) break;
    const close = line.indexOf("]", open + 1);
    if (close < 0) {
      // A chord left open runs to the end of the line in ChordPro.
      if (all) {
        chords++;
        return { text: text + line.slice(at, open), chords };
      }
      break;
    }
    const inside = line.slice(open + 1, close);
    if (all ? !inside.includes("[") : isChord(inside.trim())) {
      text += line.slice(at, open);
      chords++;
    } else {
      text += line.slice(at, close + 1);
    }
    at = close + 1;
  }
  return { text: text + line.slice(at), chords };
}

function* tokens(line: string): Generator<string> {
  let start = -1;
  for (let i = 0; i <= line.length; i++) {
    const blank = i === line.length || line.charCodeAt(i) <= 0x20;
    if (blank && start >= 0) {
      yield line.slice(start, i);
      start = -1;
    } else if (!blank && start < 0) {
      start = i;
    }
  }
}
