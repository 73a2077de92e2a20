// Plain text: the title on the first line, then the stanzas, separated by blank lines. A stanza
// whose first line names a part ("Coro", "Refrão:", "[Chorus]") is that part, and such a line
// also starts a part where no blank line stands before it. Song sheets handed out with the
// chords on lines of their own above the words, or in brackets among them, lose the chords.

import { isChordLine, isTablatureLine, withoutInlineChords } from "./chords.ts";
import { oneSpaced, parseHeading, partKind } from "./headings.ts";
import { PartCollector } from "./parts.ts";
import { count, linesOf, type ReadingLimits, type Song } from "./song.ts";

/** Reads the song; with `limits`, it stops at the first one the song passes. */
export function readPlainText(text: string, limits?: ReadingLimits): Song {
  let title: string | undefined;
  const parts = new PartCollector(limits);
  let chordLines = 0;
  let notation = 0;
  for (const line of linesOf(text)) {
    if (parts.beyond !== undefined) break;
    if (title === undefined) {
      if (line.trim() !== "") title = oneSpaced(line);
      continue;
    }
    if (isTablatureLine(line)) {
      notation++;
      continue;
    }
    const { text: bare, chords } = withoutInlineChords(line, false);
    const cleaned = oneSpaced(bare);
    if (cleaned === "") {
      if (chords > 0) chordLines++;
      else parts.end();
      continue;
    }
    if (chords === 0 && isChordLine(cleaned)) {
      chordLines++;
      continue;
    }
    const heading = parseHeading(cleaned);
    if (heading) {
      parts.start(partKind(heading.kind), heading.label);
      if (heading.rest !== "") parts.add(heading.rest);
      continue;
    }
    parts.add(cleaned);
  }
  const order = parts.order();
  const problems: string[] = [];
  if (chordLines > 0) problems.push(`${count(chordLines, "line")} of chords only left out`);
  if (notation > 0) problems.push(`${count(notation, "line")} of tablature left out`);
  return {
    identity: "",
    title: title ?? "",
    otherTitles: [],
    code: "",
    reference: "",
    songbooks: [],
    parts: parts.parts,
    order,
    authors: [],
    copyright: "",
    ccli: "",
    problems,
    ...(parts.beyond === undefined ? {} : { beyond: parts.beyond }),
  };
}
