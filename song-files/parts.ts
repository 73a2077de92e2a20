// Collecting the parts of a song from a text format, where a part ends at a blank line, a
// section directive or a heading. A chorus written out again word for word is the same chorus
// sung again: it is kept once, and the singing order says where it is repeated.

import { longerThan, type LimitPassed, type PartKind, type ReadingLimits, type SongPart } from "./song.ts";

export class PartCollector {
  readonly parts: SongPart[] = [];
  readonly sung: number[] = [];
  private kind: PartKind = "verse";
  private label = "";
  private lines: string[] = [];
  private repeated = false;
  /** The choruses by their words, each line ending in a line feed (which no line holds). */
  private readonly choruses = new Map<string, number>();
  private lastChorus = -1;
  /** The limit passed, once one is: nothing more is collected, and the reader stops. */
  beyond: LimitPassed | undefined;

  constructor(private readonly limits?: ReadingLimits) {}

  /** Ends the part being collected (if it holds anything) and begins one of `kind`. */
  start(kind: PartKind, label: string): void {
    this.end();
    this.kind = kind;
    this.label = label;
  }

  /** Ends the part being collected; the next lines make an unlabelled verse. */
  end(): void {
    if (this.lines.length > 0) {
      const words = this.kind === "chorus" ? this.lines.map((line) => `${line}\n`).join("") : "";
      const same = this.kind === "chorus" ? this.choruses.get(words) : undefined;
      if (same !== undefined) {
        this.sung.push(same);
        this.repeated = true;
        this.lastChorus = same;
      } else if (this.limits !== undefined && this.parts.length >= this.limits.parts) {
        this.beyond = "parts";
      } else {
        const index = this.parts.length;
        this.sung.push(index);
        this.parts.push({ kind: this.kind, label: this.label, lines: this.lines });
        if (this.kind === "chorus") {
          this.choruses.set(words, index);
          this.lastChorus = index;
        }
      }
    }
    this.lines = [];
    this.kind = "verse";
    this.label = "";
  }

  add(line: string): void {
    if (this.beyond !== undefined) return;
    if (this.limits !== undefined) {
      if (this.lines.length >= this.limits.partLines) this.beyond = "part-lines";
      else if (longerThan(line, this.limits.lineLength)) this.beyond = "line-length";
      if (this.beyond !== undefined) return;
    }
    this.lines.push(line);
  }

  get collecting(): boolean {
    return this.lines.length > 0;
  }

  /** Sings the last chorus again ({chorus}); false when there is none yet. */
  repeatChorus(): boolean {
    this.end();
    if (this.lastChorus < 0) return false;
    this.sung.push(this.lastChorus);
    this.repeated = true;
    return true;
  }

  /** The singing order: [] when every part is sung once, in place. */
  order(): number[] {
    this.end();
    return this.repeated ? this.sung : [];
  }
}
