// Collecting the parts of a song from a text format, where a part ends at a blank line, a
// section directive or a heading. A chorus written out again word for word is the same chorus
// sung again: it is kept once, and the singing order says where it is repeated.

import type { PartKind, SongPart } from "./song.ts";

export class PartCollector {
  readonly parts: SongPart[] = [];
  readonly sung: number[] = [];
  private kind: PartKind = "verse";
  private label = "";
  private lines: string[] = [];
  private repeated = false;

  /** Ends the part being collected (if it holds anything) and begins one of `kind`. */
  start(kind: PartKind, label: string): void {
    this.end();
    this.kind = kind;
    this.label = label;
  }

  /** Ends the part being collected; the next lines make an unlabelled verse. */
  end(): void {
    if (this.lines.length > 0) {
      const same = this.kind === "chorus" ? this.parts.findIndex((part) => part.kind === "chorus" && sameLines(part.lines, this.lines)) : -1;
      if (same >= 0) {
        this.sung.push(same);
        this.repeated = true;
      } else {
        this.sung.push(this.parts.length);
        this.parts.push({ kind: this.kind, label: this.label, lines: this.lines });
      }
    }
    this.lines = [];
    this.kind = "verse";
    this.label = "";
  }

  add(line: string): void {
    this.lines.push(line);
  }

  get collecting(): boolean {
    return this.lines.length > 0;
  }

  /** Sings the last chorus again ({chorus}); false when there is none yet. */
  repeatChorus(): boolean {
    this.end();
    let last = this.parts.length - 1;
    while (last >= 0 && this.parts[last]!.kind !== "chorus") last--;
    if (last < 0) return false;
    this.sung.push(last);
    this.repeated = true;
    return true;
  }

  /** The singing order: [] when every part is sung once, in place. */
  order(): number[] {
    this.end();
    return this.repeated ? this.sung : [];
  }
}

function sameLines(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((line, index) => line === b[index]);
}
