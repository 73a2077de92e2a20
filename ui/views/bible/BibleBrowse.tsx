import { useLayoutEffect, useRef } from "preact/hooks";
import { bibleBook, bookName, lastVerse, type BibleShape } from "../../bible";
import { ChevronLeft } from "../../icons/later";

/** Where the browsing stands: the books, a book's chapters, or a chapter's verses. */
export type BrowseLevel =
  | { readonly level: "books" }
  | { readonly level: "chapters"; readonly book: string }
  | { readonly level: "verses"; readonly book: string; readonly chapter: number };

export interface BibleBrowseProps {
  shape: BibleShape;
  at: BrowseLevel;
  onAt: (at: BrowseLevel) => void;
  /** A chapter chosen: it shows whole in the reading view. */
  onChapter: (book: string, chapter: number) => void;
  /** A verse chosen: it shows alone. */
  onVerse: (book: string, chapter: number, verse: number) => void;
}

/**
 * For those who do not type: the books, then a book's chapters, then a chapter's verses, each a
 * grid of buttons. Escape goes one level back; the arrows move within a grid (gridKeys.ts).
 * Moving to another level focuses its first button, or the button it came back from.
 */
export function BibleBrowse({ shape, at, onAt, onChapter, onVerse }: BibleBrowseProps) {
  const root = useRef<HTMLDivElement>(null);
  // The button to focus once the level is drawn: a level reached by the keyboard keeps it there.
  const focusNextRef = useRef<string | undefined>(undefined);
  useLayoutEffect(() => {
    const wanted = focusNextRef.current;
    focusNextRef.current = undefined;
    if (wanted !== undefined) root.current?.querySelector<HTMLElement>(wanted)?.focus();
  });

  const go = (next: BrowseLevel, focus: string) => {
    focusNextRef.current = focus;
    onAt(next);
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape" || at.level === "books") return;
    event.preventDefault();
    event.stopPropagation();
    if (at.level === "chapters") go({ level: "books" }, `[data-book="${CSS.escape(at.book)}"]`);
    else go({ level: "chapters", book: at.book }, `[data-chapter="${at.chapter}"]`);
  };

  const book = at.level !== "books" ? bibleBook(shape, at.book) : undefined;
  let content;
  if (at.level === "books" || !book) {
    content = (
      <div class="bible-grid books" data-grid="">
        {shape.books.map((entry) => (
          <button type="button" key={entry.id} data-book={entry.id} onClick={() => go({ level: "chapters", book: entry.id }, "[data-chapter]")}>
            {bookName(entry)}
          </button>
        ))}
      </div>
    );
  } else if (at.level === "chapters") {
    content = (
      <>
        <button type="button" class="bible-back" onClick={() => go({ level: "books" }, `[data-book="${CSS.escape(book.id)}"]`)}>
          <ChevronLeft />
          {bookName(book)}
        </button>
        <div class="bible-grid numbers" data-grid="" aria-label={`Capítulos de ${bookName(book)}`} role="group">
          {book.verses.map((last, i) =>
            last === 0 ? null : (
              <button
                type="button"
                key={i}
                data-chapter={i + 1}
                onClick={() => {
                  onChapter(book.id, i + 1);
                  go({ level: "verses", book: book.id, chapter: i + 1 }, "[data-verse]");
                }}
              >
                {i + 1}
              </button>
            ),
          )}
        </div>
      </>
    );
  } else {
    const verses = lastVerse(book, at.chapter);
    content = (
      <>
        <button type="button" class="bible-back" onClick={() => go({ level: "chapters", book: book.id }, `[data-chapter="${at.chapter}"]`)}>
          <ChevronLeft />
          {`${bookName(book)} ${at.chapter}`}
        </button>
        <div class="bible-grid numbers" data-grid="" aria-label={`Versículos de ${bookName(book)} ${at.chapter}`} role="group">
          {Array.from({ length: verses }, (_, i) => (
            <button type="button" key={i} data-verse={i + 1} onClick={() => onVerse(book.id, at.chapter, i + 1)}>
              {i + 1}
            </button>
          ))}
        </div>
      </>
    );
  }
  return (
    <div ref={root} class="bible-browse" onKeyDown={onKeyDown}>
      {content}
    </div>
  );
}
