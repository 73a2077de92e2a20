import { useEffect, useMemo, useState } from "preact/hooks";
import { EMPTY_OWN_LIST, deriveOwnHymns, type HymnRecord, type OwnHymnEntry, type OwnHymnList } from "../catalogue";
import {
  deleteOwnHymn,
  exportOwnHymn,
  exportOwnHymns,
  keepOwnHymn,
  listOwnHymns,
  restoreOwnHymn,
  type Exported,
  type OwnHymnFeed,
} from "../host/bridge";
import type { FileNoticeValue } from "./FileNotice";

const NO_IDS: readonly number[] = Object.freeze([]);

/**
 * The host sends its whole list after every save: an import of a thousand songs is a thousand
 * lists, each longer than the last, and taking each in (records, search, the list's rows) would
 * keep the window's thread busy in proportion to their sum. Once lists come in a burst (a third
 * within this gap), only the latest is taken in, at most once per gap; a change and its answer
 * (two lists) still show at once.
 */
const BURST_GAP_MS = 500;

/**
 * `take` applies a value at once unless it is the third within `gapMs`; then the latest of the
 * burst is applied at most once per `gapMs`. `drop` forgets a value still waiting, for when a
 * newer one has come another way.
 */
export function paced<T>(apply: (value: T) => void, gapMs: number): { take: (value: T) => void; drop: () => void } {
  let applied = -Infinity;
  let before: number[] = [];
  let timer: ReturnType<typeof setTimeout> | undefined;
  let held: { value: T } | undefined;
  return {
    take: (value) => {
      const now = performance.now();
      const burst = before.length === 2 && now - before[0]! < gapMs;
      before = [before.at(-1) ?? now, now].slice(before.length === 0 ? 1 : 0);
      if (timer === undefined && (!burst || now - applied >= gapMs)) {
        applied = now;
        apply(value);
        return;
      }
      held = { value };
      timer ??= setTimeout(() => {
        timer = undefined;
        applied = performance.now();
        if (held) apply(held.value);
        held = undefined;
      }, applied + gapMs - now);
    },
    drop: () => (held = undefined),
  };
}

/** The hymn deleted last, which "Desfazer" brings back until the next one is deleted. */
export interface DeletedHymn {
  readonly trash: number;
  readonly title: string;
}

/** A file's handle, or undefined when the host could not do what was asked. */
type Handled = Promise<number | undefined>;

/** The church's own hymns as the shell holds them, and the requests on their files. */
export interface OwnHymns {
  /** The host's list (the folder, the trash, the files it could not read): empty until it has come. */
  readonly list: OwnHymnList;
  /** The hymn records of the list's hymns, in the order the list pane shows them. */
  readonly records: readonly HymnRecord[];
  /**
   * The store numbers that stand for the hymns until the host's list has come, none after: the
   * first frames count them and keep their rows' place.
   */
  readonly waitingIds: readonly number[];
  /** What the "Meus hinos" badge counts: the list's hymns, or the numbers until it has come. */
  readonly count: number;
  readonly deleted: DeletedHymn | undefined;
  /** Asks the host for the list again, after a change this window made. */
  readonly refresh: () => Promise<void>;
  /** "Apagar": the file goes to the trash, and "Desfazer" offers it back. */
  readonly remove: (entry: OwnHymnEntry) => void;
  /**
   * "Restaurar" and "Desfazer": a file of the trash back among the hymns. Resolves to its handle
   * among them once the list holds it.
   */
  readonly restore: (trash: number) => Handled;
  readonly dismissDeleted: () => void;
  /** "Manter esta": this copy stays, and the other copies of its hymn go to the trash. */
  readonly keep: (entry: OwnHymnEntry) => void;
  readonly exportOne: (entry: OwnHymnEntry) => void;
  /** "Exportar…": every own hymn into a folder the user chooses. */
  readonly exportAll: () => void;
}

/** What an export came to, as the file notice says it; undefined when the user chose no folder. */
function exportedText(reply: Exported, title: string | undefined): string | undefined {
  if (reply.place === "" && reply.exported === 0) return undefined;
  const written =
    title !== undefined
      ? `\u201c${title}\u201d exportado para ${reply.place}.`
      : `${reply.exported === 1 ? "1 hino exportado" : `${reply.exported} hinos exportados`} para ${reply.place}.`;
  const failed = reply.failed.length > 0 ? ` Não foi possível exportar: ${reply.failed.join(", ")}.` : "";
  return reply.exported > 0 ? written + failed : failed.trim();
}

/**
 * The host's own hymns, followed from `feed`: the list that came after the first render's (late,
 * or news meanwhile), and every later one. `initialIds` stand for the hymns until then. The
 * outcome of an export goes to `notify`.
 */
export function useOwnHymns(feed: OwnHymnFeed, initialIds: readonly number[] | undefined, notify: (notice: FileNoticeValue) => void): OwnHymns {
  const [fromHost, setFromHost] = useState<OwnHymnList | undefined>(undefined);
  const [deleted, setDeleted] = useState<DeletedHymn | undefined>(undefined);
  const [news] = useState(() => paced(setFromHost, BURST_GAP_MS));
  useEffect(() => feed.follow(news.take), [feed, news]);
  const list = fromHost ?? EMPTY_OWN_LIST;
  const records = useMemo(() => deriveOwnHymns(list.hymns), [list]);
  const waitingIds = fromHost === undefined ? (initialIds ?? NO_IDS) : NO_IDS;

  // The host answers in order: its answer is newer than any news that came before it.
  const refresh = () =>
    listOwnHymns().then(
      (next) => {
        news.drop();
        setFromHost(next);
      },
      () => undefined,
    );
  const exported = (title: string | undefined) => (reply: Exported) => {
    const text = exportedText(reply, title);
    if (text !== undefined) notify({ text });
  };
  const exportFailed = () => notify({ text: "Não foi possível exportar." });

  return {
    list,
    records,
    waitingIds,
    count: fromHost ? list.hymns.length : waitingIds.length,
    deleted,
    refresh,
    remove: ({ handle, hymn }) => {
      deleteOwnHymn(handle).then((trash) => {
        setDeleted({ trash, title: hymn.title });
        return refresh();
      }, () => undefined);
    },
    restore: (trash) =>
      restoreOwnHymn(trash).then(
        async (handle) => {
          setDeleted((current) => (current?.trash === trash ? undefined : current));
          await refresh();
          return handle;
        },
        () => undefined,
      ),
    dismissDeleted: () => setDeleted(undefined),
    keep: ({ handle }) => {
      keepOwnHymn(handle).then(refresh, () => undefined);
    },
    exportOne: ({ handle, hymn }) => {
      exportOwnHymn(handle).then(exported(hymn.title), exportFailed);
    },
    exportAll: () => {
      exportOwnHymns().then(exported(undefined), exportFailed);
    },
  };
}
