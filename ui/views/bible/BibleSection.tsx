import type { ComponentChildren } from "preact";
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import type { VerseRange } from "../../bible";
import type { PassageId, ServicePassage } from "../../state";
import { usePaneResize } from "../usePaneResize";
import { BiblePane } from "./BiblePane";
import type { BrowseLevel } from "./BibleBrowse";
import { BibleHelp } from "./BibleHelp";
import { bibleImport } from "./importStore";
import { PassageReading } from "./PassageReading";
import type { BibleMemory, PresentedPassage, SecondShown } from "./types";
import { secondVersion, servicePassage } from "./readings";
import { shortName } from "./bibleData";
import { useFileDrops } from "../useFileDrops";
import { useBibleEntry } from "./useBibleEntry";
import { useBibles } from "./useBibles";
import { useImportState } from "./useImportState";
import { removeBible } from "../../host/bibles";

export interface BibleSectionProps {
  /** The kept choice of Bible ("Versão"), and the change that keeps another. */
  version: string | null;
  onVersion: (file: string) => void;
  /** "Segunda versão", by its file (null for none), and the change that keeps another. */
  second: string | null;
  onSecond: (file: string | null) => void;
  /** Whether the service order holds a passage of these verses, and the order's button on the passage shown. */
  inService: (passage: ServicePassage) => boolean;
  onToggleService: (passage: ServicePassage) => void;
  /** The passages shown last, newest first, and the change that puts one first. */
  recent: readonly PassageId[];
  remember: (passage: PassageId) => void;
  /** Where the section stood when it was last shown, and the report of where it stands. */
  memory: BibleMemory | undefined;
  onMemory: (memory: BibleMemory) => void;
  /** "Projectar" on the passage shown. */
  onPresent: (passage: PresentedPassage) => void;
  /** Whether letters typed anywhere in the section go to its field (not while covered). */
  typeToSearch: boolean;
  /** Shown at the top of the content box: the shell's notices. */
  notices?: ComponentChildren;
  /** Shown beside "Projectar": the store's notice. */
  footNotice?: ComponentChildren;
  navCollapsed: boolean;
  resizing: boolean;
  onResizing: (resizing: boolean) => void;
  onListWidth: (width: number) => void;
}

/** One letter or one digit, in any script: what an operator types to find a passage. */
const LETTER_OR_DIGIT = /^[\p{L}\p{N}]$/u;

function isTextField(element: Element | null): boolean {
  return element instanceof HTMLInputElement || element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement || (element instanceof HTMLElement && element.isContentEditable);
}

/**
 * The Bible section: the middle column (BiblePane) and the passage read in the main column. It
 * reads the installed Bibles from the host the first time it is shown, follows what is typed,
 * browsed or chosen to a passage, keeps a passage shown by Enter (or projected) in the recent
 * list, and takes files dropped on the window as Bibles to import.
 */
export function BibleSection(props: BibleSectionProps) {
  const { version, onVersion, second, onSecond, inService, onToggleService, recent, remember, memory, onMemory, onPresent, typeToSearch, notices, footNotice } = props;
  const { navCollapsed, resizing, onResizing, onListWidth } = props;
  const bibles = useBibles(version);
  const { chosen, shape } = bibles;
  const entry = useBibleEntry(chosen, shape, memory, onMemory);
  const [browse, setBrowse] = useState<BrowseLevel>({ level: "books" });
  const importing = useImportState();
  const input = useRef<HTMLInputElement>(null);
  usePaneResize(resizing, navCollapsed, onListWidth, onResizing);

  const afterImport = () => undefined;
  const startImport = () => bibleImport.chooseFiles(afterImport);
  useFileDrops(true, () => bibleImport.dropped(afterImport));

  const chosenEntry = bibles.list?.bibles.find((bible) => bible.file === chosen);
  // A passage's first version comes before its second: until the second is there, the pair shown
  // before stays, rather than the new verses beside the old ones' second version, which would
  // mark as absent every verse it did not hold. The second version is asked for when the Bible,
  // the second's choice or the passage's verses change.
  type Shown = NonNullable<typeof entry.shown>;
  const [paired, setPaired] = useState<{ key: string; shown: Shown } | undefined>(undefined);
  const shownRanges = entry.shown ? JSON.stringify(entry.shown.ranges) : "";
  const pairKey = `${chosen ?? ""}\n${second ?? ""}\n${shownRanges}`;
  useEffect(() => {
    const first = entry.shown;
    if (!first || !chosen || !bibles.list || second === null || first.bible !== chosen) {
      setPaired(undefined);
      return undefined;
    }
    let current = true;
    const pair = (other: SecondShown | undefined) => current && setPaired({ key: pairKey, shown: other ? { ...first, second: other } : first });
    secondVersion(bibles.list.bibles, chosen, second, first.ranges).then(pair, () => pair(undefined));
    return () => {
      current = false;
    };
  }, [pairKey, bibles.list]); // eslint-disable-line react-hooks/exhaustive-deps
  const pairs = entry.shown !== undefined && entry.shown !== null && second !== null && entry.shown.bible === chosen;
  const shown = pairs ? (paired?.key === pairKey ? paired.shown : (paired?.shown ?? entry.shown)) : entry.shown;

  const keep = (ranges: readonly VerseRange[]) => {
    if (chosen) remember({ bible: chosen, ranges });
  };
  const present = () => {
    if (!shown || !shape || !chosenEntry) return;
    keep(shown.ranges);
    onPresent({ ...shown, shape, name: shortName(chosenEntry) });
  };
  const asEntry = shown && shape && chosenEntry ? servicePassage(chosenEntry, { ranges: shown.ranges, shape }) : undefined;

  // Anywhere in the section but a text field, a letter or digit goes on the end of the field.
  useLayoutEffect(() => {
    if (!typeToSearch) return undefined;
    const listener = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
      if (!LETTER_OR_DIGIT.test(event.key) || isTextField(document.activeElement)) return;
      const field = input.current;
      if (!field || field.disabled) return;
      event.preventDefault();
      const text = field.value + event.key;
      field.value = text;
      field.focus();
      field.setSelectionRange(text.length, text.length);
      entry.type(text);
    };
    document.addEventListener("keydown", listener);
    return () => document.removeEventListener("keydown", listener);
  });

  const installed = bibles.list !== undefined && bibles.list.bibles.length > 0;
  return (
    <>
      <BiblePane
        input={input}
        list={bibles.list}
        chosen={chosen}
        shape={shape}
        failure={bibles.failure}
        entry={entry.entry}
        reason={entry.reason}
        results={entry.results}
        isReference={entry.isReference}
        recent={recent}
        browse={browse}
        importing={importing}
        onEntry={entry.type}
        onEnter={() => {
          const first = entry.results?.verses[0];
          if (entry.shown && !entry.results && !entry.reason) keep(entry.shown.ranges);
          else if (first) entry.showChapter(first.book, first.chapter, first.verse);
        }}
        onVersion={onVersion}
        second={second}
        onSecond={onSecond}
        onBrowse={setBrowse}
        onChapter={(book, chapter, verse) => entry.showChapter(book, chapter, verse)}
        onVerse={(book, chapter, verse) => {
          const ranges = [{ book, from: { chapter, verse }, to: { chapter, verse } }];
          entry.showRanges(ranges);
          keep(ranges);
        }}
        onRecent={(passage) => {
          entry.showRanges(passage.ranges);
          keep(passage.ranges);
        }}
        onImport={startImport}
        onCancelImport={bibleImport.cancel}
        onAnswer={(outcome, choice) => bibleImport.answer(outcome, choice, afterImport)}
        onDismissImport={bibleImport.dismiss}
        onRemove={(file) => {
          removeBible(file).catch(() => undefined);
        }}
        onResizing={onResizing}
      />
      <main>
        <section class="content">
          {notices}
          {bibles.list === undefined ? null : installed ? (
            <PassageReading
              shown={shown}
              shape={shape}
              onPresent={present}
              inService={asEntry !== undefined && inService(asEntry)}
              onToggleService={asEntry && (() => onToggleService(asEntry))}
              notice={footNotice}
            />
          ) : (
            <BibleHelp onImport={importing.running ? undefined : startImport} />
          )}
        </section>
      </main>
    </>
  );
}

