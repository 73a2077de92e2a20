import { useMemo, useState } from "preact/hooks";
import type { HymnRecord } from "../catalogue";
import { LIMITS } from "../host/bridge";
import { passagePreview, type Neighbour, type Side } from "../presentation/entries";
import type { OrderListing } from "../presentation/relay";
import { buildSlides } from "../presentation/slides";
import type { OrderPassages, PresentedPassage } from "./bible";
import type { OrderEntry, ServiceOrderControls } from "./useServiceOrder";

/** Where presenting goes on leaving the entry shown: a hymn or a passage of the order, at a slide. */
export type EntryStep = { readonly hymn: HymnRecord; readonly index: number } | { readonly passage: PresentedPassage; readonly id: number; readonly index: number };

export interface OrderEntries {
  /** What the order's passages came to here, once the Bible's chunk has read them. */
  readonly read: OrderPassages | undefined;
  readonly setRead: (read: OrderPassages) => void;
  /** The passage of the order `id` names, ready to present; none while it is unread, or its Bible is missing. */
  readonly ready: (id: number) => PresentedPassage | undefined;
  /** The entries around the one presented, as the views name them and step into them. */
  readonly previous: Neighbour | undefined;
  readonly next: Neighbour | undefined;
  readonly previousHymn: HymnRecord | undefined;
  readonly nextHymn: HymnRecord | undefined;
  /** Where leaving the entry shown by `side` goes; none where the order has nothing there to present. */
  readonly step: (side: Side) => EntryStep | undefined;
  /** The order as the phones list it: its hymns and its passages. */
  readonly listed: readonly OrderListing[];
}

/**
 * The service order around the entry presented (`current`: a hymn's id or a passage's), hymns and
 * passages alike. A passage counts once it has been read here: one whose Bible is missing, or not
 * read yet, is stepped over, as a hymn this computer lacks is.
 */
export function useOrderEntries(order: ServiceOrderControls, hymns: readonly HymnRecord[], current: number | undefined): OrderEntries {
  const [read, setRead] = useState<OrderPassages | undefined>(undefined);
  const ready = (id: number): PresentedPassage | undefined => {
    const state = read?.states.get(id);
    return state?.state === "ready" && order.passages.has(id) ? state.presented : undefined;
  };
  const around = current !== undefined ? order.around(current, (passage) => ready(passage.id) !== undefined) : undefined;
  const neighbour = (entry: OrderEntry | undefined): Neighbour | undefined => {
    if (!entry) return undefined;
    if (entry.kind === "hymn") return { hymn: entry.hymn };
    const presented = ready(entry.passage.id);
    const number = presented?.second ? `${presented.name} · ${presented.second.name}` : (presented?.name ?? entry.passage.bible.abbreviation);
    return { passage: passagePreview(number, entry.passage.reference, presented?.verses ?? []) };
  };
  const step = (side: Side): EntryStep | undefined => {
    const entry = side === "next" ? around?.next : around?.previous;
    if (!entry) return undefined;
    // Going back, the entry's last slide; a passage's views take an index past its end as its last.
    if (entry.kind === "hymn") return { hymn: entry.hymn, index: side === "next" ? 0 : Math.max(0, buildSlides(entry.hymn).length - 1) };
    const passage = ready(entry.passage.id);
    return passage && { passage, id: entry.passage.id, index: side === "next" ? 0 : LIMITS.liveIndexMax };
  };
  const listed = useMemo(
    () =>
      order.listed.flatMap((id) => {
        const hymn = hymns.find((record) => record.id === id);
        if (hymn) return [{ id, number: hymn.number, title: hymn.title }];
        const passage = order.passages.get(id);
        return passage ? [{ id, number: passage.bible.abbreviation || passage.bible.name, title: passage.reference }] : [];
      }),
    [order.listed, order.passages, hymns],
  );
  return {
    read,
    setRead,
    ready,
    previous: neighbour(around?.previous),
    next: neighbour(around?.next),
    previousHymn: around?.previous?.kind === "hymn" ? around.previous.hymn : undefined,
    nextHymn: around?.next?.kind === "hymn" ? around.next.hymn : undefined,
    step,
    listed,
  };
}
