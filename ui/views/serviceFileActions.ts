import type { HymnRecord, OwnHymn } from "../catalogue";
import { SKIPPED_REASON } from "../catalogue/imported";
import { openServiceFile, saveOwnHymn, saveServiceFile } from "../host/bridge";
import type { FileNoticeValue } from "./FileNotice";
import { absentFileEntry, openedService, readServiceFile, recordEntry, serviceFileText, storeNumber, type ServiceFileEntry } from "./serviceFile";
import type { ServiceOrderControls } from "./useServiceOrder";


/** "Guardar culto…", "Abrir culto…", and the import of the own hymns an opened order lacks. */
export interface ServiceFileActions {
  readonly save: () => void;
  readonly open: () => void;
  /** "Importar os hinos", "Importar o hino": own hymns an opened order carries and this computer lacks. */
  readonly importMissing: (missing: readonly OwnHymn[]) => void;
}

export interface ServiceFileInputs {
  readonly order: ServiceOrderControls;
  /** Every hymn here: what the saved file names, and what an opened one is matched against. */
  readonly hymns: readonly HymnRecord[];
  /** Shows the "Culto" section, once an order has been opened. */
  readonly showService: () => void;
  /** The store numbers of the hymns just imported, which the host's news of each save lists. */
  readonly onImported: (ids: readonly number[]) => void;
  readonly notify: (notice: FileNoticeValue) => void;
}

/**
 * The service order as a file where the user chooses; every outcome is a file notice. Made anew at
 * each render, over that render's order and hymns.
 */
export function serviceFileActions({ order, hymns, showService, onImported, notify }: ServiceFileInputs): ServiceFileActions {
  const save = () => {
    // Every entry whole, those this computer lacks too, so that the file says what it said.
    const entries = order.listed.flatMap((id): ServiceFileEntry[] => {
      const hymn = hymns.find((record) => record.id === id);
      if (hymn) return [recordEntry(hymn)];
      const absent = order.absent.get(id);
      if (absent) return [absentFileEntry(absent)];
      // A passage whole, its Bible here or not.
      const passage = order.passages.get(id);
      return passage ? [{ passage }] : [];
    });
    saveServiceFile(serviceFileText(entries)).then(
      (reply) => reply.saved && notify({ text: `Culto guardado em ${reply.place}.` }),
      () => notify({ text: "Não foi possível guardar o culto." }),
    );
  };
  const open = () => {
    openServiceFile().then(
      (chosen) => {
        const skipped = chosen.skipped[0];
        if (skipped) {
          notify({ text: `${skipped.name}: ${SKIPPED_REASON[skipped.reason] ?? SKIPPED_REASON.unreadable!}` });
          return;
        }
        const file = chosen.files[0];
        if (!file) return;
        let text: string;
        try {
          text = new TextDecoder("utf-8", { fatal: true }).decode(file.bytes);
        } catch {
          notify({ text: `${file.name}: não é um ficheiro de culto (não é texto UTF-8)` });
          return;
        }
        const read = readServiceFile(text);
        if ("refused" in read) {
          notify({ text: `${file.name}: ${read.refused}` });
          return;
        }
        const opened = openedService(read.entries, hymns);
        order.replace(opened.order, opened.absent, opened.passages);
        showService();
        const unknown = opened.unknown.length > 0 ? ` Não estão nesta colecção: ${opened.unknown.join(", ")}.` : "";
        notify({ text: `Culto aberto de ${file.name}.${unknown}`, missing: opened.missing });
      },
      () => notify({ text: "Não foi possível abrir o culto." }),
    );
  };
  const importMissing = (offered: readonly OwnHymn[]) => {
    // One already here (imported from its row, or come meanwhile) would be saved twice.
    const missing = offered.filter((hymn) => !hymns.some((record) => record.own && record.id === storeNumber(hymn.identity)));
    if (missing.length === 0) return;
    const each = missing.map((hymn) =>
      saveOwnHymn(null, hymn).then(
        ({ id }) => ({ id }),
        () => ({ failed: hymn.title }),
      ),
    );
    void Promise.all(each).then((results) => {
      const failed = results.flatMap((result) => ("failed" in result ? [result.failed] : []));
      const imported = results.flatMap((result) => ("id" in result ? [result.id] : []));
      notify({ text: failed.length === 0 ? (imported.length === 1 ? "Hino do culto importado." : "Hinos do culto importados.") : `Não foi possível importar: ${failed.join(", ")}.` });
      // Here now: what the file said of them is no longer needed, and their places show them.
      order.forget(missing.map((hymn) => storeNumber(hymn.identity)).filter((id) => imported.includes(id)));
      if (imported.length > 0) onImported(imported);
    });
  };
  return { save, open, importMissing };
}
