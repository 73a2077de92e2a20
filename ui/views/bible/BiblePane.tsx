import type { RefObject } from "preact";
import { useState } from "preact/hooks";
import { formatReference, type BibleShape } from "../../bible";
import type { BibleList } from "../../host/bibles";
import { MagnifyingGlass, Trash } from "../../icons";
import { Download } from "../../icons/later";
import type { PassageId } from "../../state";
import { BibleBrowse, type BrowseLevel } from "./BibleBrowse";
import { BibleImportNotes } from "./BibleImportNotes";
import { moveInGrid } from "./gridKeys";
import type { ImportState } from "./importStore";
import { UNREADABLE_TEXT } from "./texts";
import type { SearchResults } from "./useBibleEntry";
import type { BibleImportOutcome } from "../../host/bibles";
import { PaneResizer } from "../PaneResizer";

export interface BiblePaneProps {
  input: RefObject<HTMLInputElement>;
  list: BibleList | undefined;
  chosen: string | undefined;
  shape: BibleShape | undefined;
  /** Why the chosen Bible cannot be read. */
  failure: string | undefined;
  entry: string;
  reason: string | undefined;
  results: SearchResults | undefined;
  /** The field holds a reference, shown as it is typed. */
  isReference: boolean;
  recent: readonly PassageId[];
  browse: BrowseLevel;
  importing: ImportState;
  onEntry: (entry: string) => void;
  /** Enter in the field: keeps the passage shown, or opens the first result. */
  onEnter: () => void;
  onVersion: (file: string) => void;
  /** "Segunda versão": another installed Bible read beside the chosen one, or none. */
  second: string | null;
  onSecond: (file: string | null) => void;
  onBrowse: (at: BrowseLevel) => void;
  onChapter: (book: string, chapter: number, verse?: number) => void;
  onVerse: (book: string, chapter: number, verse: number) => void;
  onRecent: (passage: PassageId) => void;
  onImport: () => void;
  onCancelImport: () => void;
  onAnswer: (outcome: BibleImportOutcome, choice: "replace" | "keep-both") => void;
  onDismissImport: () => void;
  onRemove: (file: string) => void;
  onResizing: (resizing: boolean) => void;
}

/** A search's count, as the results' heading says it. */
function resultsHeading(results: SearchResults): string {
  if (results.verses.length === 0) return "Nenhum versículo encontrado.";
  if (results.more) return `Os primeiros ${results.verses.length} versículos`;
  return results.verses.length === 1 ? "1 versículo" : `${results.verses.length} versículos`;
}

/**
 * The Bible section's middle column: the field "Referência ou palavras", the chosen Bible with
 * the import and "Remover", then what the field leads to (why a reference shows nothing, a
 * search's results best first) or, with the field empty, the passages shown last and the books to
 * browse. The files of the Bibles' folder that cannot be read are named at its foot.
 */
export function BiblePane(props: BiblePaneProps) {
  const { input, list, chosen, shape, failure, entry, reason, results, isReference, recent, browse, importing } = props;
  const { second, onSecond } = props;
  const { onEntry, onEnter, onVersion, onBrowse, onChapter, onVerse, onRecent, onImport, onCancelImport, onAnswer, onDismissImport, onRemove, onResizing } = props;
  const [removing, setRemoving] = useState<string | undefined>(undefined);
  const bibles = list?.bibles ?? [];
  const chosenEntry = bibles.find((bible) => bible.file === chosen);
  const focusField = () => input.current?.focus();

  const onFieldKeyDown = (event: KeyboardEvent) => {
    if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    if (event.key === "Enter") {
      event.preventDefault();
      onEnter();
    } else if (event.key === "ArrowDown") {
      const first = (event.currentTarget as HTMLElement).closest("aside")?.querySelector<HTMLElement>(".bible-list button");
      if (!first) return;
      event.preventDefault();
      first.focus();
    } else if (event.key === "Escape" && entry !== "") {
      event.preventDefault();
      onEntry("");
    }
  };

  const reference = (book: string, chapter: number, verse: number) =>
    shape ? formatReference([{ book, from: { chapter, verse }, to: { chapter, verse } }], shape) : `${book} ${chapter}:${verse}`;

  return (
    <aside class="hymn-sidebar bible-pane">
      <div class="hymn-sidebar-head">
        <div class="search">
          <MagnifyingGlass />
          <input
            ref={input}
            type="text"
            placeholder="Referência ou palavras"
            aria-label="Referência ou palavras"
            value={entry}
            disabled={!shape}
            onInput={(event) => onEntry(event.currentTarget.value)}
            onKeyDown={onFieldKeyDown}
          />
        </div>
      </div>
      <div class="own-bar bible-bar">
        {bibles.length > 0 && (
          <select class="settings-select" aria-label="Versão" value={chosen ?? ""} onChange={(event) => onVersion(event.currentTarget.value)}>
            {bibles.map((bible) => (
              <option key={bible.file} value={bible.file}>
                {bible.name}
              </option>
            ))}
          </select>
        )}
        {bibles.length > 1 && (
          <select
            class="settings-select"
            aria-label="Segunda versão"
            value={second !== null && second !== chosen && bibles.some((bible) => bible.file === second) ? second : ""}
            onChange={(event) => onSecond(event.currentTarget.value === "" ? null : event.currentTarget.value)}
          >
            <option value="">Sem segunda versão</option>
            {bibles
              .filter((bible) => bible.file !== chosen)
              .map((bible) => (
                <option key={bible.file} value={bible.file}>
                  {bible.name}
                </option>
              ))}
          </select>
        )}
        <button type="button" class="own-new" disabled={importing.running} onClick={onImport}>
          <Download />
          {" Importar Bíblia…"}
        </button>
        {chosenEntry && (
          <button type="button" class="own-new" aria-label={`Remover ${chosenEntry.name}`} onClick={() => setRemoving(chosenEntry.file)}>
            <Trash />
            {" Remover"}
          </button>
        )}
      </div>
      {removing !== undefined && removing === chosenEntry?.file && (
        <div class="bible-import" role="alertdialog" aria-label="Remover a Bíblia">
          <small>«{chosenEntry.name}» vai para o lixo da pasta de dados, de onde se pode recuperar.</small>
          <div class="bible-conflict-actions">
            <button
              type="button"
              class="own-new"
              onClick={() => {
                setRemoving(undefined);
                onRemove(chosenEntry.file);
              }}
            >
              Remover
            </button>
            <button type="button" class="own-new" onClick={() => setRemoving(undefined)}>
              Cancelar
            </button>
          </div>
        </div>
      )}
      <BibleImportNotes state={importing} onCancel={onCancelImport} onAnswer={onAnswer} onDismiss={onDismissImport} />
      <div
        class="bible-list"
        onKeyDown={(event) => {
          if (moveInGrid(event, focusField)) event.preventDefault();
        }}
      >
        {list && bibles.length === 0 && <p class="hymn-sidebar-empty">Nenhuma Bíblia instalada.</p>}
        {failure && <p class="bible-reason">{failure}</p>}
        {reason && (
          <p class="bible-reason" role="status">
            {reason}
          </p>
        )}
        {isReference && !reason && entry.trim() !== "" && <p class="hymn-sidebar-empty">Enter guarda esta passagem nos recentes.</p>}
        {results && entry.trim() !== "" && (
          <>
            <h2 class="bible-heading">{resultsHeading(results)}</h2>
            <div class="bible-results" data-grid="" data-words={results.words}>
              {results.verses.map((verse) => (
                <button type="button" key={`${verse.book}.${verse.chapter}.${verse.verse}`} class="bible-result" onClick={() => onChapter(verse.book, verse.chapter, verse.verse)}>
                  <b>{reference(verse.book, verse.chapter, verse.verse)}</b>
                  <small>{verse.text}</small>
                </button>
              ))}
            </div>
          </>
        )}
        {shape && entry.trim() === "" && (
          <>
            {recent.length > 0 && browse.level === "books" && (
              <>
                <h2 class="bible-heading">Recentes</h2>
                <div class="bible-recent" data-grid="">
                  {recent.map((passage, i) => (
                    <button type="button" key={i} onClick={() => onRecent(passage)}>
                      {formatReference(passage.ranges, shape)}
                    </button>
                  ))}
                </div>
                <h2 class="bible-heading">Livros</h2>
              </>
            )}
            <BibleBrowse shape={shape} at={browse} onAt={onBrowse} onChapter={(book, chapter) => onChapter(book, chapter)} onVerse={onVerse} />
          </>
        )}
        {list?.unreadable.map((file) => (
          <p key={file.file} class="own-unreadable">
            {file.file}
            <small>{UNREADABLE_TEXT[file.problem]}: ficou como estava.</small>
          </p>
        ))}
      </div>
      <PaneResizer onResizing={onResizing} />
    </aside>
  );
}
