import type { HymnRecord, OwnHymn } from "../catalogue";
import { SKIPPED_REASON } from "../catalogue/imported";
import { openServiceFile, saveOwnHymn, saveServiceFile } from "../host/bridge";
import type { FileNoticeValue } from "./FileNotice";
import { openedService, readServiceFile, serviceFileText } from "./serviceFile";
import type { ServiceOrderControls } from "./useServiceOrder";

/** "Guardar culto…", "Abrir culto…", and the import of the own hymns an opened order lacks. */
export interface ServiceFileActions {
  readonly save: () => void;
  readonly open: () => void;
  /** "Importar os hinos": the own hymns an opened order carries and this computer lacks. */
  readonly importMissing: (missing: readonly OwnHymn[]) => void;
}

export interface ServiceFileInputs {
  readonly order: ServiceOrderControls;
  /** Every hymn here: what the saved file names, and what an opened one is matched against. */
  readonly hymns: readonly HymnRecord[];
  /** Shows the "Culto" section, once an order has been opened. */
  readonly showService: () => void;
  readonly notify: (notice: FileNoticeValue) => void;
}

/**
 * The service order as a file where the user chooses; every outcome is a file notice. Made anew at
 * each render, over that render's order and hymns.
 */
export function serviceFileActions({ order, hymns, showService, notify }: ServiceFileInputs): ServiceFileActions {
  const save = () => {
    const listed = order.listed.flatMap((id) => hymns.filter((hymn) => hymn.id === id).slice(0, 1));
    saveServiceFile(serviceFileText(listed)).then(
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
        order.replace(opened.order);
        showService();
        const unknown = opened.unknown.length > 0 ? ` Não estão nesta colecção: ${opened.unknown.join(", ")}.` : "";
        notify({ text: `Culto aberto de ${file.name}.${unknown}`, missing: opened.missing });
      },
      () => notify({ text: "Não foi possível abrir o culto." }),
    );
  };
  const importMissing = (missing: readonly OwnHymn[]) => {
    const each = missing.map((hymn) => saveOwnHymn(null, hymn).then(() => undefined, () => hymn.title));
    // The hymns come into the list with the host's news of each save.
    Promise.all(each).then((results) => {
      const failed = results.filter((title): title is string => title !== undefined);
      notify({ text: failed.length === 0 ? "Hinos do culto importados." : `Não foi possível importar: ${failed.join(", ")}.` });
    }, () => undefined);
  };
  return { save, open, importMissing };
}
