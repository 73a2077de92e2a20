import { Component } from "preact";
import type { HymnRecord } from "../catalogue";

export interface HymnRowProps {
  hymn: HymnRecord;
  selected: boolean;
  /** The history section's time tag ("Visto agora", …); absent in the other sections. */
  timeLabel: string | undefined;
  /**
   * In a list drawn as a window of its rows: the row's place in the whole list (from 1) and the
   * list's length, which a screen reader cannot count from the rows in the document.
   */
  place?: { readonly at: number; readonly of: number };
  onOpen: (hymn: HymnRecord) => void;
}

/**
 * One hymn of the list: number chip, title, category and, under "Histórico", how long ago.
 *
 * A keystroke redraws the list, and most rows come out as they were: skipping those keeps the
 * keystroke's work to the rows that appear, leave or change.
 */
export class HymnRow extends Component<HymnRowProps> {
  override shouldComponentUpdate(next: HymnRowProps): boolean {
    const { hymn, selected, timeLabel, place, onOpen } = this.props;
    return (
      next.hymn !== hymn ||
      next.selected !== selected ||
      next.timeLabel !== timeLabel ||
      next.place?.at !== place?.at ||
      next.place?.of !== place?.of ||
      next.onOpen !== onOpen
    );
  }

  override render() {
    const { hymn, selected, timeLabel, place, onOpen } = this.props;
    return (
      <button
        type="button"
        class={selected ? "hymn-sidebar-item selected" : "hymn-sidebar-item"}
        aria-posinset={place?.at}
        aria-setsize={place?.of}
        onClick={() => onOpen(hymn)}
      >
        <span>{hymn.number}</span>
        <div>
          <b>{hymn.title}</b>
          <small>{hymn.category}</small>
          {timeLabel !== undefined && <span class="hymn-history-time">{timeLabel}</span>}
        </div>
      </button>
    );
  }
}
