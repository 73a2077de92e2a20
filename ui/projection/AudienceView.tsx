import { useEffect, useMemo, useState } from "preact/hooks";
import type { HymnRecord } from "../catalogue";
import { audienceReady, onHostEvent, type LiveState } from "../host/bridge";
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

  useEffect(() => {
    const stop = onHostEvent((event) => {
      if (event.type === "live") setLive(event.state);
    });
    // A state relayed while the question was on its way is newer than the answer.
    audienceReady().then(
      (state) => setLive((current) => current ?? state),
      () => undefined,
    );
    return stop;
  }, []);

  const hymn = useMemo(() => (live?.hymnId == null ? undefined : hymns.find((record) => record.id === live.hymnId)), [hymns, live?.hymnId]);
  return (
    <div class="audience">
      <AudienceStage hymn={hymn} index={live?.index ?? 0} size={live?.size ?? UNFITTED_SIZE} black={live?.black ?? false} />
    </div>
  );
}
