import type { HymnRecord } from "../catalogue";

export interface HymnRowProps {
  hymn: HymnRecord;
  selected: boolean;
  /** The history section's time tag ("Visto agora", …); absent in the other sections. */
  timeLabel: string | undefined;
  onOpen: (hymn: HymnRecord) => void;
}

/** One hymn of the list: number chip, title, category and, under "Histórico", how long ago. */
export function HymnRow({ hymn, selected, timeLabel, onOpen }: HymnRowProps) {
  return (
    <button type="button" class={selected ? "hymn-sidebar-item selected" : "hymn-sidebar-item"} onClick={() => onOpen(hymn)}>
      <span>{hymn.number}</span>
      <div>
        <b>{hymn.title}</b>
        <small>{hymn.category}</small>
        {timeLabel !== undefined && <span class="hymn-history-time">{timeLabel}</span>}
      </div>
    </button>
  );
}
