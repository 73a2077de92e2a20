// The import of Bibles as the section shows it: the progress of the one running, and what the
// last one came to. It lives with the chunk rather than with the section's view, so that leaving
// the section and coming back (or presenting meanwhile) shows the same bar and the same summary.
import {
  cancelBibleImport,
  importBibleAgain,
  importBibleFiles,
  importDroppedBibles,
  type BibleImportOutcome,
} from "../../host/bibles";
import { onHostEvent, refusalText } from "../../host/bridge";

export interface ImportProgress {
  readonly file: string;
  readonly done: number;
  readonly files: number;
  /** The share of this file read, from 0 to 1. */
  readonly share: number;
}

export interface ImportState {
  readonly running: boolean;
  readonly progress: ImportProgress | undefined;
  /** What the last import came to, file by file, until dismissed. */
  readonly outcomes: readonly BibleImportOutcome[];
  /** Why the last import could not start (another runs, say). */
  readonly failure: string | undefined;
}

let state: ImportState = { running: false, progress: undefined, outcomes: [], failure: undefined };
const listeners = new Set<() => void>();

function set(next: Partial<ImportState>): void {
  state = { ...state, ...next };
  for (const listener of [...listeners]) listener();
}

onHostEvent((event) => {
  if (event.type !== "bible-import-progress" || !state.running) return;
  set({ progress: { file: event.file, done: event.done, files: event.files, share: event.total > 0 ? Math.min(1, event.read / event.total) : 0 } });
});

export function importState(): ImportState {
  return state;
}

export function watchImport(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/**
 * Runs one import: the outcomes of a file answered again (a conflict settled) replace that file's
 * line, and every other file's stay. `done` is told once it has ended, with whether a Bible came in.
 */
function run(start: () => Promise<BibleImportOutcome[]>, replacing: BibleImportOutcome | undefined, done: (installed: boolean) => void): void {
  if (state.running) return;
  set({ running: true, progress: undefined, failure: undefined, ...(replacing ? {} : { outcomes: [] }) });
  start().then(
    (outcomes) => {
      const kept = replacing ? state.outcomes.filter((outcome) => outcome !== replacing) : [];
      set({ running: false, progress: undefined, outcomes: [...kept, ...outcomes] });
      done(outcomes.some((outcome) => outcome.problem === ""));
    },
    (error: unknown) => {
      set({ running: false, progress: undefined, failure: refusalText(error) ?? "Não foi possível importar." });
      done(false);
    },
  );
}

export const bibleImport = {
  chooseFiles: (done: (installed: boolean) => void) => run(importBibleFiles, undefined, done),
  dropped: (done: (installed: boolean) => void) => run(importDroppedBibles, undefined, done),
  answer: (outcome: BibleImportOutcome, choice: "replace" | "keep-both", done: (installed: boolean) => void) => {
    if (outcome.pending !== null) run(() => importBibleAgain(outcome.pending!, choice), outcome, done);
  },
  cancel: () => cancelBibleImport(),
  dismiss: () => set({ outcomes: [], failure: undefined }),
};
