import type { Monitor } from "../host/bridge";
import { useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { ArrowLeft } from "../icons/later";
import { ranMark } from "../partMarks";
import { PassageSizeRow } from "./PassageSizeRow";
import { ProjectorRow } from "./ProjectorRow";
import { RemoteRow } from "./RemoteRow";
import { SettingsRow } from "./SettingsRow";
import { StreamLookRow } from "./StreamLookRow";
import { UsageRow } from "./UsageRow";
import type { RemoteSettings } from "./useRemoteSettings";

performance.mark(ranMark("settings"));

export interface SettingsPageProps {
  onBack: () => void;
  searchReference: boolean;
  setSearchReference: (on: boolean) => void;
  searchLyrics: boolean;
  setSearchLyrics: (on: boolean) => void;
  monitors: readonly Monitor[];
  projector: string | null;
  setProjector: (name: string | null) => void;
  remote: RemoteSettings;
  clock: number;
  /** "Registar utilização": whether presented hymns are counted for the licence report. */
  usageLog: boolean;
  setUsageLog: (on: boolean) => void;
  /** The smallest size a Bible passage is projected at. */
  passageMinimum: number;
  setPassageMinimum: (minimum: number) => void;
}

/**
 * The two search switches, the projector's monitor, a passage's smallest size, the remote, the
 * stream's look and the usage report; a press only asks the shell (or, for the remote, the stream
 * and the report, the host), which draws the page again. The page is a part of its own, which the
 * shell has in hand before it shows it (ui/parts.ts), since the library never needs it.
 */
export function SettingsPage({
  onBack,
  searchReference,
  setSearchReference,
  searchLyrics,
  setSearchLyrics,
  monitors,
  projector,
  setProjector,
  remote,
  clock,
  usageLog,
  setUsageLog,
  passageMinimum,
  setPassageMinimum,
}: SettingsPageProps) {
  const [listRef, scrolls] = useScrolls();
  return (
    <article class="settings-page">
      <header class="settings-header">
        <div>
          <h1>Definições</h1>
          <p>Gestão da sua experiência de leitura do Orvanel.</p>
        </div>
        <button type="button" class="settings-back" aria-label="Back to hymns" onClick={onBack}>
          <ArrowLeft />
        </button>
      </header>
      <div class={scrolls ? "settings-list scrolls" : "settings-list"} ref={listRef}>
        <SettingsRow
          label="Pesquisar por referência"
          description="Inclui a referência do hino nos resultados da pesquisa."
          checked={searchReference}
          onChange={setSearchReference}
        />
        <SettingsRow
          label="Pesquisar em versos e coro"
          description="Inclui o texto dos versos e do coro nos resultados da pesquisa."
          checked={searchLyrics}
          onChange={setSearchLyrics}
        />
        <ProjectorRow monitors={monitors} projector={projector} setProjector={setProjector} />
        <PassageSizeRow minimum={passageMinimum} setMinimum={setPassageMinimum} />
        <RemoteRow remote={remote} clock={clock} />
        <StreamLookRow remote={remote} />
        <UsageRow on={usageLog} setOn={setUsageLog} />
      </div>
    </article>
  );
}

/**
 * Whether the list is taller than its box, followed as the window and the rows change size. Read
 * before the page's first paint, so that its first frame has the switches where they stay. A
 * change seen by the observer is taken in the next frame: taken in the observer's own callback,
 * it resizes the rows the observer watches while it delivers, which WebKit reports as an error.
 */
function useScrolls() {
  const ref = useRef<HTMLDivElement>(null);
  const [on, setOn] = useState(false);
  useLayoutEffect(() => {
    const list = ref.current;
    if (list) setOn(list.scrollHeight > list.clientHeight);
  }, []);
  useEffect(() => {
    const list = ref.current;
    if (!list) return;
    let frame = 0;
    const read = () => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => setOn(list.scrollHeight > list.clientHeight));
    };
    const observer = new ResizeObserver(read);
    observer.observe(list);
    for (const row of list.children) observer.observe(row);
    return () => {
      observer.disconnect();
      cancelAnimationFrame(frame);
    };
  });
  return [ref, on] as const;
}
