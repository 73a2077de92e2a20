import type { HymnRecord, OwnHymn } from "../catalogue";
import { BookOpen } from "../icons";
import { ChevronDown, ChevronUp } from "../icons/later";
import type { BibleName } from "../state";
import { BibleChoice, MISSING_BIBLE } from "./BibleChoice";
import { RemoveFromService } from "./ServiceToggle";
import { ABSENT_REASON, type AbsentEntry } from "./absentEntries";

/** Where a dragged row would land: just before or just after this row. */
export type DropSide = "before" | "after";

export interface ServiceRowProps {
  hymn: HymnRecord;
  /** Its place in the order, from 1. */
  position: number;
  /** How many hymns the order lists: the last one cannot go down. */
  count: number;
  selected: boolean;
  /** Whether this row is the one being dragged. */
  dragging: boolean;
  /** Where the dragged row would land beside this one, if here. */
  drop: DropSide | undefined;
  onOpen: (hymn: HymnRecord) => void;
  onMove: (id: number, step: -1 | 1) => void;
  onPressRow: (event: PointerEvent, id: number) => void;
  /** What an opened file said of the hymn, when this computer lacks it. */
  absent?: AbsentEntry;
  /** "Importar o hino" on an absent own hymn whose words came. */
  onImportAbsent?: (words: OwnHymn) => void;
  /** "Retirar do culto" on an absent entry, which has no page of its own to do it from. */
  onRemove?: (id: number) => void;
  /** The row is a passage of the Bible: its version where a hymn has its number, its reference, its Bible's name. */
  passage?: boolean;
  /** A passage whose Bible is not on this computer: marked so, with the Bibles that are. */
  missingBible?: { readonly installed: readonly BibleName[]; readonly onChoose: (bible: BibleName) => void } | undefined;
}

/**
 * One hymn of the service order: the row the other sections draw, with its place in the order in
 * front, and two small buttons that move it up and down.
 */
export function ServiceRow(props: ServiceRowProps) {
  const { hymn, position, count, selected, dragging, drop, onOpen, onMove, onPressRow, absent, onImportAbsent, onRemove, passage = false, missingBible } = props;
  let itemClass = "service-item";
  if (dragging) itemClass += " dragging";
  if (drop) itemClass += ` drop-${drop}`;
  if (absent || missingBible) itemClass += " absent";
  if (passage) itemClass += " passage";
  return (
    <div class={itemClass} data-hymn-id={hymn.id}>
      {missingBible ? (
        // Its Bible is not here: the row says so and offers the installed ones; pressed, the
        // reading view says the same.
        <div class={selected ? "hymn-sidebar-item selected" : "hymn-sidebar-item"} tabIndex={-1} onClick={() => onOpen(hymn)} onPointerDown={(event) => onPressRow(event, hymn.id)}>
          <i class="service-position">{position}.</i>
          <span>{hymn.number}</span>
          <div>
            <b>{hymn.title}</b>
            <small class="absent-reason">
              {MISSING_BIBLE} ({hymn.category})
            </small>
            <span class="absent-actions absent-bible" onClick={(event) => event.stopPropagation()} onPointerDown={(event) => event.stopPropagation()}>
              <BibleChoice installed={missingBible.installed} onChoose={missingBible.onChoose} />
              {onRemove && <RemoveFromService onRemove={() => onRemove(hymn.id)} />}
            </span>
          </div>
        </div>
      ) : absent ? (
        // Nothing here to open: the row says why, and offers what can be done. It takes the focus
        // as the other rows do, so that the arrow keys run through it.
        <div class="hymn-sidebar-item" tabIndex={-1} onPointerDown={(event) => onPressRow(event, hymn.id)}>
          <i class="service-position">{position}.</i>
          <span>{hymn.number}</span>
          <div>
            <b>{hymn.title}</b>
            <small class="absent-reason">{absent.reason ?? ABSENT_REASON.missing}</small>
            <span class="absent-actions">
              {absent.words && onImportAbsent && (
                <button type="button" class="own-undo-action" onClick={() => absent.words && onImportAbsent(absent.words)}>
                  Importar o hino
                </button>
              )}
              {onRemove && <RemoveFromService onRemove={() => onRemove(hymn.id)} />}
            </span>
          </div>
        </div>
      ) : (
        <button
          type="button"
          class={selected ? "hymn-sidebar-item selected" : "hymn-sidebar-item"}
          onClick={() => onOpen(hymn)}
          onPointerDown={(event) => onPressRow(event, hymn.id)}
        >
          <i class="service-position">{position}.</i>
          <span>{passage ? <BookOpen /> : hymn.number}</span>
          <div>
            <b>{hymn.title}</b>
            <small>{passage ? `${hymn.number} · ${hymn.category}` : hymn.category}</small>
          </div>
        </button>
      )}
      <div class="service-moves">
        <button type="button" aria-label="Subir" disabled={position <= 1} onClick={() => onMove(hymn.id, -1)}>
          <ChevronUp />
        </button>
        <button type="button" aria-label="Descer" disabled={position >= count} onClick={() => onMove(hymn.id, 1)}>
          <ChevronDown />
        </button>
      </div>
    </div>
  );
}
