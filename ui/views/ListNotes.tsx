import type { OwnHymnList, Section } from "../catalogue";
import { OwnFolderNotes } from "./OwnFolderNotes";

/** What the "Culto" section says while the order lists no hymn. */
export const EMPTY_SERVICE_TEXT =
  "O culto ainda não tem hinos. Abra um hino e carregue no botão da lista numerada, ao lado do coração, para o juntar ao culto.";

/** What "Meus hinos" says while the folder holds no hymn. */
export const EMPTY_OWN_TEXT = "Ainda não há hinos da igreja. Carregue em \u201cNovo hino\u201d para escrever o primeiro.";

export interface ListNotesProps {
  section: Exclude<Section, "settings">;
  /** How many rows the list shows. */
  visibleCount: number;
  /** How many hymns the service order lists. */
  serviceCount: number;
  ownList: OwnHymnList;
  onRestore: (trash: number) => void;
}

/**
 * What the list says under its rows: why it is empty, and in "Meus hinos" the folder's own notes
 * (the files the host could not read, the trash).
 */
export function ListNotes({ section, visibleCount, serviceCount, ownList, onRestore }: ListNotesProps) {
  const mine = section === "mine";
  return (
    <>
      {section === "service" && serviceCount === 0 ? (
        <p class="hymn-sidebar-empty">{EMPTY_SERVICE_TEXT}</p>
      ) : mine && ownList.hymns.length === 0 ? (
        <p class="hymn-sidebar-empty">{EMPTY_OWN_TEXT}</p>
      ) : (
        visibleCount === 0 && <p class="hymn-sidebar-empty">No hymns found.</p>
      )}
      {mine && <OwnFolderNotes ownList={ownList} onRestore={onRestore} />}
    </>
  );
}
