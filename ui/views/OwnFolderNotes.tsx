import type { OwnHymnList } from "../catalogue";
import { Restore } from "../icons/later";
import { fileDate } from "./fileDate";

/** Under the own hymns: the files the host could not read, and the trash with its restore buttons. */
export function OwnFolderNotes({ ownList, onRestore }: { ownList: OwnHymnList; onRestore: (trash: number) => void }) {
  return (
    <>
      {ownList.unreadable.length > 0 && (
        <div class="own-unreadable" role="note">
          <b>Ficheiros que não foi possível ler</b>
          {ownList.unreadable.map((file) => (
            <small key={file.handle}>
              {file.file}: {file.reason}
            </small>
          ))}
        </div>
      )}
      {ownList.trash.length > 0 && (
        <div class="own-trash">
          <h2>Apagados</h2>
          {ownList.trash.map((item) => (
            <div class="own-trash-item" key={item.trash}>
              <div>
                <b>{item.title}</b>
                <small>
                  {item.file} · {fileDate(item.deleted)}
                </small>
              </div>
              <button type="button" aria-label={`Restaurar ${item.title}`} onClick={() => onRestore(item.trash)}>
                <Restore />
                {" Restaurar"}
              </button>
            </div>
          ))}
        </div>
      )}
    </>
  );
}
