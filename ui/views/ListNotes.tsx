import type { OwnHymnList, Section } from "../catalogue";
import { sectionsPart } from "../parts";

/** What the "Culto" section says while the order lists no hymn. */
export const EMPTY_SERVICE_TEXT =
  "O culto ainda não tem hinos. Abra um hino e carregue no botão da lista numerada, ao lado do coração, para o juntar ao culto.";

/** What "Meus hinos" says while the folder holds no hymn. */
export const EMPTY_OWN_TEXT = "Ainda não há hinos da igreja. Carregue em \u201cNovo hino\u201d para escrever o primeiro.";

/** What the list says of the section's hymns that the query leaves out: "2 hinos escondidos pela pesquisa «12»". */
export function hiddenText(hidden: number, query: string): string {
  return `${hidden === 1 ? "1 hino escondido" : `${hidden} hinos escondidos`} pela pesquisa \u00ab${query.trim()}\u00bb`;
}

export interface ListNotesProps {
  section: Exclude<Section, "settings">;
  /** How many rows the list shows. */
  visibleCount: number;
  /** How many of the section's hymns the query hides. */
  hidden: number;
  query: string;
  onClearQuery: () => void;
  /** How many hymns the service order lists. */
  serviceCount: number;
  ownList: OwnHymnList;
  onRestore: (trash: number) => void;
}

/**
 * What the list says under its rows: why it is empty, how many of the section's hymns the query
 * hides (in every section but "Hinos", whose list is the whole collection and where the rows left
 * out are the search's point), and in "Meus hinos" the folder's own notes (the files the host
 * could not read, the trash).
 */
export function ListNotes({ section, visibleCount, hidden, query, onClearQuery, serviceCount, ownList, onRestore }: ListNotesProps) {
  const mine = section === "mine";
  const sections = sectionsPart.module;
  return (
    <>
      {section === "service" && serviceCount === 0 ? (
        <p class="hymn-sidebar-empty">{EMPTY_SERVICE_TEXT}</p>
      ) : mine && ownList.hymns.length === 0 ? (
        <p class="hymn-sidebar-empty">{EMPTY_OWN_TEXT}</p>
      ) : (
        visibleCount === 0 && <p class="hymn-sidebar-empty">No hymns found.</p>
      )}
      {section !== "library" && hidden > 0 && (
        <p class="hymn-sidebar-hidden" role="status">
          <span>{hiddenText(hidden, query)}</span>
          <button type="button" onClick={onClearQuery}>
            Limpar pesquisa
          </button>
        </p>
      )}
      {mine && sections && <sections.OwnFolderNotes ownList={ownList} onRestore={onRestore} />}
    </>
  );
}
