import type { ComponentChildren } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";
import { ABSENT_VERSE, formatReference, pairVerses, type BibleShape } from "../../bible";
import type { ShownPassage, ShownVerse } from "./types";
import { PresentFooter } from "../PresentFooter";
import { ServiceToggle } from "../ServiceToggle";

export interface PassageReadingProps {
  shown: ShownPassage | undefined;
  shape: BibleShape | undefined;
  onPresent: () => void;
  /** Whether the passage is in the service order, and the button that adds it or takes it out. */
  inService?: boolean;
  onToggleService?: () => void;
  /** A line beside the present button, where nothing else stands. */
  notice?: ComponentChildren;
  /** Shown instead of the reading where there is none to show: why, and what can be done. */
  hint?: ComponentChildren;
}

/** The number a verse is shown by: its own, or "2:1" where the passage passes into a new chapter. */
function verseLabel(verse: ShownVerse, before: ShownVerse | undefined): string {
  const number = verse.label !== undefined && verse.label !== "" ? verse.label : `${verse.verse}`;
  return before && before.chapter !== verse.chapter ? `${verse.chapter}:${number}` : number;
}

const verseKey = (verse: Pick<ShownVerse, "book" | "chapter" | "verse">) => `${verse.book}.${verse.chapter}.${verse.verse}`;

/**
 * The passage being read, in the reading view's look: its reference as the title ("João
 * 3:16–18"), the Bible's name under it, the verses with their numbers, the service order's button
 * and "Projectar". With a second version, each verse of both side by side, a dash where one lacks
 * it. A search's result opened in its chapter is marked and brought into view.
 */
export function PassageReading({ shown, shape, onPresent, inService, onToggleService, notice, hint }: PassageReadingProps) {
  const area = useRef<HTMLDivElement>(null);
  const marked = shown?.marked;
  useLayoutEffect(() => {
    area.current?.querySelector(".marked")?.scrollIntoView({ block: "center" });
  }, [marked?.book, marked?.chapter, marked?.verse, shown]);

  if (!shown || !shape) {
    return (
      <article class="hymn-detail passage-detail">
        <div class="passage-hint">{hint ?? <p>Escreva uma referência, como «Jo 3:16-18» ou «Sl 23», ou palavras a procurar.</p>}</div>
      </article>
    );
  }
  const isMarked = (verse: ShownVerse) => marked !== undefined && marked.book === verse.book && marked.chapter === verse.chapter && marked.verse === verse.verse;
  const { second } = shown;
  return (
    <article class="hymn-detail passage-detail">
      <header class="hymn-detail-header">
        <div>
          <h1>{formatReference(shown.ranges, shape)}</h1>
          <p>{second ? `${shape.name} · ${second.shape.name}` : shape.name}</p>
        </div>
        {onToggleService && (
          <div class="hymn-detail-actions">
            <ServiceToggle inService={inService === true} onToggle={onToggleService} />
          </div>
        )}
      </header>
      <div ref={area} class="hymn-detail-lyrics passage-text">
        {second ? (
          <div class="passage-versions" role="table" aria-label="As duas versões">
            <div class="passage-version-names" role="row">
              <b role="columnheader">{shape.name}</b>
              <b role="columnheader">{second.shape.name}</b>
            </div>
            {pairVerses(shown.verses, second.verses).map((pair, i, pairs) => {
              const before = pairs[i - 1]?.verse;
              const cell = (verse: ShownVerse | undefined) =>
                verse ? (
                  <p role="cell" class={isMarked(verse) ? "marked" : undefined}>
                    <sup>{verseLabel(verse, before)}</sup> {verse.text}
                  </p>
                ) : (
                  <p role="cell" class="absent" title="Esta versão não tem este versículo">
                    <sup>{verseLabel(pair.verse, before)}</sup> {ABSENT_VERSE}
                  </p>
                );
              return (
                <div key={verseKey(pair.verse)} class="passage-pair" role="row">
                  {cell(pair.first)}
                  {cell(pair.second)}
                </div>
              );
            })}
          </div>
        ) : (
          <div class="hymn-verse">
            {shown.verses.map((verse, i) => (
              <p key={verseKey(verse)} class={isMarked(verse) ? "marked" : undefined}>
                <sup>{verseLabel(verse, shown.verses[i - 1])}</sup> {verse.text}
              </p>
            ))}
          </div>
        )}
      </div>
      <PresentFooter notice={notice} onPresent={onPresent} />
    </article>
  );
}
