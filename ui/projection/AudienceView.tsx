import { useEffect, useMemo, useState } from "preact/hooks";
import { deriveOwnHymn, type HymnRecord, type OwnHymnEntry } from "../catalogue";
import { audienceReady, followOwnHymns, onHostEvent, type LiveState } from "../host/bridge";
import { AudienceStage } from "./AudienceStage";
import { UNFITTED_SIZE } from "./projection";

export interface AudienceViewProps {
  hymns: readonly HymnRecord[];
}

/**
 * The audience window's whole page: the stage and nothing else. It follows what the host relays
 * from the operator's page and keeps nothing of its own, so it never touches the store; after a
 * reload it asks the host for the state it missed.
 */
export function AudienceView({ hymns }: AudienceViewProps) {
  const [live, setLive] = useState<LiveState | null>(null);
  // The church's own hymns, which the operator may project as well as the collection's.
  const [own, setOwn] = useState<readonly OwnHymnEntry[]>([]);

  useEffect(() => {
    const stop = onHostEvent((event) => {
      if (event.type === "live") setLive(event.state);
    });
    // The audience may not ask for the numbers the library's first frame counts: only the list.
    const unfollow = followOwnHymns().follow((list) => setOwn(list.hymns));
    // A state relayed while the question was on its way is newer than the answer.
    audienceReady().then(
      (state) => setLive((current) => current ?? state),
      () => undefined,
    );
    return () => {
      stop();
      unfollow();
    };
  }, []);

  const hymn = useMemo(() => {
    if (live?.hymnId == null) return undefined;
    const id = live.hymnId;
    const entry = own.find((item) => item.id === id);
    return hymns.find((record) => record.id === id) ?? (entry && deriveOwnHymn(entry));
  }, [hymns, own, live?.hymnId]);
  const shown = live?.passage;
  const passage = useMemo(
    () => shown && { key: shown.key, slide: { type: "passage" as const, number: (live?.index ?? 0) + 1, lines: [], verses: shown.verses, foot: shown.foot } },
    [shown, live?.index],
  );
  return (
    <div class="audience">
      <AudienceStage hymn={hymn} index={live?.index ?? 0} size={live?.size ?? UNFITTED_SIZE} black={live?.black ?? false} passage={passage} />
    </div>
  );
}
