import type { HymnRecord, Presented } from "../catalogue";
import type { RemoteOrderEntry } from "../host/bridge";
import type { Side } from "../presentation/entries";
import type * as Presenting from "../projection/presenting";
import type { Projection } from "../projection/useProjection";
import type { PresentedPassage } from "./bible";
import type { BibleChunk } from "./useBibleChunk";
import type { OrderEntries } from "./useOrderEntries";

export interface WindowPresentationProps {
  /** The passage presented, which the Bible's chunk draws; else the hymn. */
  presented: PresentedPassage | undefined;
  bible: BibleChunk | undefined;
  /** The presenting part (ui/parts.ts), which the projection's machine came with. */
  views: typeof Presenting;
  hymn: HymnRecord | undefined;
  projection: Projection;
  entries: OrderEntries;
  /** Steps out of the entry shown into the order's entry on that side. */
  onLeave: (side: Side) => void;
  /** Presenting stepped here from another entry of the order: no opening fade. */
  stepped: boolean;
  hymnSize: number;
  setHymnSize: (size: number) => void;
  passageMinimum: number;
  passageSteps: number;
  setPassageSteps: (steps: number) => void;
  onCross: (hymn: HymnRecord) => void;
  remoteOrder: readonly RemoteOrderEntry[];
  onFirstSlide: (presented: Presented) => void;
}

/**
 * The entry of the order presented over the whole window: a passage (once the Bible's chunk is
 * here) or a hymn, each stepping into the entries around it past its ends.
 */
export function WindowPresentation(props: WindowPresentationProps) {
  const { presented, bible, views, hymn, projection, entries, onLeave, stepped, remoteOrder } = props;
  if (presented) {
    return bible ? (
      <bible.PassagePresentation
        key={presented.entryId ?? "passage"}
        presented={presented}
        minimum={props.passageMinimum}
        steps={props.passageSteps}
        setSteps={props.setPassageSteps}
        close={projection.end}
        initialIndex={projection.index}
        onIndex={projection.setIndex}
        remoteOrder={remoteOrder}
        previous={entries.previous}
        next={entries.next}
        onLeave={onLeave}
        fadeIn={!stepped}
      />
    ) : null;
  }
  if (!hymn) return null;
  return (
    <views.PresentationView
      hymn={hymn}
      size={props.hymnSize}
      setSize={props.setHymnSize}
      close={projection.end}
      initialIndex={projection.index}
      onIndex={projection.setIndex}
      previousHymn={entries.previousHymn}
      nextHymn={entries.nextHymn}
      onCross={props.onCross}
      previousPassage={entries.previous?.passage}
      nextPassage={entries.next?.passage}
      onLeave={onLeave}
      fadeIn={!stepped}
      remoteOrder={remoteOrder}
      onFirstSlide={props.onFirstSlide}
    />
  );
}
