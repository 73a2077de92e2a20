import { Component } from "preact";
import type { HymnRecord } from "../catalogue";

export interface HymnRowProps {
  hymn: HymnRecord;
  selected: boolean;
  /** The history section's time tag ("Visto agora", …); absent in the other sections. */
  timeLabel: string | undefined;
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
    const { hymn, selected, timeLabel, onOpen } = this.props;
    return next.hymn !== hymn || next.selected !== selected || next.timeLabel !== timeLabel || next.onOpen !== onOpen;
  }

  override render() {
    const { hymn, selected, timeLabel, onOpen } = this.props;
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
}
