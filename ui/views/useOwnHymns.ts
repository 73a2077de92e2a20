import { useEffect, useState } from "preact/hooks";
import { EMPTY_OWN_LIST, updateOwnHymns, type HymnRecord, type OwnHymnEntry, type OwnHymnList } from "../catalogue";
import { deleteOwnHymn, exportOwnHymn, exportOwnHymns, keepOwnHymn, restoreOwnHymn, type Exported, type OwnHymnFeed } from "../host/bridge";
import type { FileNoticeValue } from "./FileNotice";

const NO_IDS: readonly number[] = Object.freeze([]);
const NO_RECORDS: readonly HymnRecord[] = Object.freeze([]);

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
  /** "Apagar": the file goes to the trash, and "Desfazer" offers it back. */
  readonly remove: (entry: OwnHymnEntry) => void;
  /**
   * "Restaurar" and "Desfazer": a file of the trash back among the hymns. Resolves to its handle
   * among them, which the host's news of the move (come before the reply) lists.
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
 * The host's own hymns, followed from `feed`: the whole list once, after the first render, and
 * each change the host tells of, a change this window made included (its news comes before the
 * reply), so that nothing here asks for the list again. `initialIds` stand for the hymns until
 * the list has come. The outcome of an export goes to `notify`.
 */
export function useOwnHymns(feed: OwnHymnFeed, initialIds: readonly number[] | undefined, notify: (notice: FileNoticeValue) => void): OwnHymns {
  // With each list, its records: a change to one hymn of thousands makes one record and finds its
  // place among the others.
  const [fromHost, setFromHost] = useState<{ list: OwnHymnList; records: readonly HymnRecord[] } | undefined>(undefined);
  const [deleted, setDeleted] = useState<DeletedHymn | undefined>(undefined);
  useEffect(
    () => feed.follow((list) => setFromHost((current) => ({ list, records: updateOwnHymns(current?.records ?? [], list.hymns) }))),
    [feed],
  );
  const list = fromHost?.list ?? EMPTY_OWN_LIST;
  const records = fromHost?.records ?? NO_RECORDS;
  const waitingIds = fromHost === undefined ? (initialIds ?? NO_IDS) : NO_IDS;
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
    remove: ({ handle, hymn }) => {
      deleteOwnHymn(handle).then(
        (trash) => setDeleted({ trash, title: hymn.title }),
        () => undefined,
      );
    },
    restore: (trash) =>
      restoreOwnHymn(trash).then(
        (handle) => {
          setDeleted((current) => (current?.trash === trash ? undefined : current));
          return handle;
        },
        () => undefined,
      ),
    dismissDeleted: () => setDeleted(undefined),
    keep: ({ handle }) => {
      keepOwnHymn(handle).then(
        () => undefined,
        () => undefined,
      );
    },
    exportOne: ({ handle, hymn }) => {
      exportOwnHymn(handle).then(exported(hymn.title), exportFailed);
    },
    exportAll: () => {
      exportOwnHymns().then(exported(undefined), exportFailed);
    },
  };
}
