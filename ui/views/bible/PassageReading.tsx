import type { ComponentChildren } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";
import { formatReference, type BibleShape } from "../../bible";
import type { ShownPassage } from "./types";
import { PresentFooter } from "../PresentFooter";

export interface PassageReadingProps {
  shown: ShownPassage | undefined;
  shape: BibleShape | undefined;
  onPresent: () => void;
  /** A line beside the present button, where nothing else stands. */
  notice?: ComponentChildren;
}

/** The number a verse is shown by: its own, or "2:1" where the passage passes into a new chapter. */
function verseLabel(shown: ShownPassage, index: number): string {
  const verse = shown.verses[index]!;
  const before = shown.verses[index - 1];
  const number = verse.label !== undefined && verse.label !== "" ? verse.label : `${verse.verse}`;
  return before && before.chapter !== verse.chapter ? `${verse.chapter}:${number}` : number;
}

/**
 * The passage being read, in the reading view's look: its reference as the title ("João
 * 3:16–18"), the Bible's name under it, the verses with their numbers, and "Projectar". A search's
 * result opened in its chapter is marked and brought into view.
 */
export function PassageReading({ shown, shape, onPresent, notice }: PassageReadingProps) {
  const area = useRef<HTMLDivElement>(null);
  const marked = shown?.marked;
  useLayoutEffect(() => {
    area.current?.querySelector(".marked")?.scrollIntoView({ block: "center" });
  }, [marked?.book, marked?.chapter, marked?.verse, shown]);

  if (!shown || !shape) {
    return (
      <article class="hymn-detail passage-detail">
        <div class="passage-hint">
          <p>Escreva uma referência, como «Jo 3:16-18» ou «Sl 23», ou palavras a procurar.</p>
        </div>
      </article>
    );
  }
  return (
    <article class="hymn-detail passage-detail">
      <header class="hymn-detail-header">
        <div>
          <h1>{formatReference(shown.ranges, shape)}</h1>
          <p>{shape.name}</p>
        </div>
      </header>
      <div ref={area} class="hymn-detail-lyrics passage-text">
        <div class="hymn-verse">
          {shown.verses.map((verse, i) => {
            const isMarked = marked && marked.book === verse.book && marked.chapter === verse.chapter && marked.verse === verse.verse;
            return (
              <p key={`${verse.book}.${verse.chapter}.${verse.verse}`} class={isMarked ? "marked" : undefined}>
                <sup>{verseLabel(shown, i)}</sup> {verse.text}
              </p>
            );
          })}
        </div>
      </div>
      <PresentFooter notice={notice} onPresent={onPresent} />
    </article>
  );
}
