import { useCallback, useState } from "preact/hooks";
import { usageEntry, type Presented } from "../catalogue";
import { USAGE_NOTICE, recordUsage } from "../host/bridge";

/** The usage log of the licence report as the shell sees it. */
export interface UsageLog {
  /** Counts what a presenting view first shows, while "Registar utilização" is on. */
  readonly count: (presented: Presented) => void;
  /** The notice to show when the log cannot keep the counts; "" when there is none. */
  readonly notice: string;
  readonly dismiss: () => void;
}

/**
 * Sends the host each hymn whose first slide a presenting view shows, and says, in a line like the
 * store's, when the log cannot keep them. The presentation goes on either way: nothing waits for
 * the host's answer. A notice dismissed stays away until the log's trouble changes; a count kept
 * again takes it away by itself.
 */
export function useUsageLog(on: boolean): UsageLog {
  const [said, setSaid] = useState({ text: "", dismissed: "" });
  const count = useCallback(
    (presented: Presented) => {
      // Nothing is sent while the switch is off.
      if (!on) return;
      // Hymns only: usageEntry() gives nothing for a passage of the Bible.
      const entry = usageEntry(presented);
      if (!entry) return;
      recordUsage(entry).then(
        (problem) => setSaid((current) => ({ text: USAGE_NOTICE[problem], dismissed: USAGE_NOTICE[problem] === "" ? "" : current.dismissed })),
        // A refusal is the page's own fault (a hymn the log does not take): nothing to tell the user.
        () => undefined,
      );
    },
    [on],
  );
  const dismiss = useCallback(() => setSaid((current) => ({ ...current, dismissed: current.text })), []);
  return { count, notice: said.text !== said.dismissed ? said.text : "", dismiss };
}
