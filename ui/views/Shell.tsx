import { useCallback, useEffect, useLayoutEffect, useMemo, useState } from "preact/hooks";
import { visibleHymns, type HymnRecord, type Section } from "../catalogue";
import { PresentationView } from "../presentation/PresentationView";
import { OperatorView } from "../projection/OperatorView";
import { ProjectionStatus } from "../projection/ProjectionStatus";
import { useProjection } from "../projection/useProjection";
import {
  favoriteCount,
  isFavorite,
  isSwitchOn,
  loadPreferences,
  loadStored,
  recordView,
  toggleFavorite,
  writeStored,
  type StoredKey,
} from "../state";
import { HymnListPane } from "./HymnListPane";
import { columnTemplate } from "./layout";
import { NavSidebar } from "./NavSidebar";
import { ReadingView } from "./ReadingView";
import { SettingsPage } from "./SettingsPage";
import { useServiceOrder } from "./useServiceOrder";

/** How often the history's time tags move on. */
export const MINUTE_CLOCK_PERIOD_MS = 60_000;
/** The presentation's lyric size at every start. */
export const INITIAL_PRESENTATION_FONT_SIZE = 38;
/** The hymn list pane's width at every start. */
export const INITIAL_LIST_WIDTH = 260;

export interface ShellProps {
  /** Every hymn record, in corpus order; the first one is selected at start. */
  hymns: readonly HymnRecord[];
}

/**
 * Writes one kept value after the render that shows it: at the first render (so the defaults and
 * repaired values reach the store at once, in the order the hooks are called), then after each
 * change. A layout effect runs in the same task as the event that changed the value, so no later
 * event (a closed window) can come between the change and its write.
 */
function useWriteThrough(key: StoredKey, value: unknown): void {
  useLayoutEffect(() => writeStored(key, value), [key, value]);
}

/** The root view and the one owner of the application's state. */
export function Shell({ hymns }: ShellProps) {
  const [kept] = useState(() => loadPreferences(loadStored, Date.now));
  const [section, setSection] = useState<Section>("library");
  const [query, setQuery] = useState("");
  const [selectedHymn, setSelectedHymn] = useState<HymnRecord | undefined>(hymns[0]);
  const [favorites, setFavorites] = useState(kept.favorites);
  const [history, setHistory] = useState(kept.history);
  const [presentationFontSize, setPresentationFontSize] = useState(INITIAL_PRESENTATION_FONT_SIZE);
  const [listWidth, setListWidth] = useState(INITIAL_LIST_WIDTH);
  const [resizing, setResizing] = useState(false);
  const [navCollapsed, setNavCollapsed] = useState(false);
  const [clock, setClock] = useState(Date.now);
  const [searchReference, setSearchReference] = useState(kept.searchReference);
  const [searchLyrics, setSearchLyrics] = useState(kept.searchLyrics);
  const [service, setService] = useState(kept.service);
  // Whether a hymn is projected, in this window or on the projector, and on which slide.
  const projection = useProjection(selectedHymn?.id, presentationFontSize);

  useWriteThrough("favorites", favorites);
  useWriteThrough("history", history);
  useWriteThrough("searchReference", searchReference);
  useWriteThrough("searchLyrics", searchLyrics);
  useWriteThrough("service", service);
  const order = useServiceOrder(service, setService, hymns);

  // Started after the first write above, and kept running while the presentation is shown.
  useEffect(() => {
    const timer = setInterval(() => setClock(Date.now()), MINUTE_CLOCK_PERIOD_MS);
    return () => clearInterval(timer);
  }, []);

  const openHymn = useCallback((hymn: HymnRecord) => {
    setSelectedHymn(hymn);
    setHistory((current) => recordView(current, hymn.id, Date.now()));
  }, []);

  const referenceOn = isSwitchOn(searchReference);
  const lyricsOn = isSwitchOn(searchLyrics);
  const visible = useMemo(
    () => visibleHymns(section, query, favorites, history, { searchReference: referenceOn, searchLyrics: lyricsOn }, service),
    [section, query, favorites, history, referenceOn, lyricsOn, service],
  );

  // Stepping past either end of a hymn of the order opens its neighbour, as a press on its row would.
  const around = selectedHymn ? order.neighbours(selectedHymn.id) : undefined;
  if (projection.view === "window" && selectedHymn) {
    return (
      <PresentationView
        hymn={selectedHymn}
        size={presentationFontSize}
        setSize={setPresentationFontSize}
        close={projection.end}
        initialIndex={projection.index}
        onIndex={projection.setIndex}
        previousHymn={around?.previous}
        nextHymn={around?.next}
        onCross={openHymn}
      />
    );
  }

  // The operator view covers the library, which stays in the document (hidden) so that Escape
  // finds it exactly as it was left, down to the list's scroll offset.
  const operating = projection.view === "operator" && selectedHymn;
  return (
    <div
      class={`${resizing ? "shell resizing-sidebar" : "shell"}${operating ? " operating" : ""}`}
      style={{ gridTemplateColumns: columnTemplate(navCollapsed, section !== "settings", listWidth) }}
    >
      <NavSidebar
        section={section}
        collapsed={navCollapsed}
        favoriteCount={favoriteCount(favorites)}
        serviceCount={order.listed.length}
        onSection={setSection}
        onToggleCollapsed={() => setNavCollapsed((collapsed) => !collapsed)}
        status={projection.audience && <ProjectionStatus onClose={projection.closeAudience} />}
      />
      {section !== "settings" && (
        <HymnListPane
          section={section}
          query={query}
          visibleHymns={visible}
          selectedId={selectedHymn?.id}
          history={history}
          service={order}
          clock={clock}
          navCollapsed={navCollapsed}
          resizing={resizing}
          onQuery={setQuery}
          onOpen={openHymn}
          onResizing={setResizing}
          onListWidth={setListWidth}
        />
      )}
      <main>
        <section class="content">
          {section === "settings" ? (
            <SettingsPage
              onBack={() => setSection("library")}
              searchReference={referenceOn}
              setSearchReference={setSearchReference}
              searchLyrics={lyricsOn}
              setSearchLyrics={setSearchLyrics}
              monitors={projection.monitors}
              projector={projection.kept}
              setProjector={projection.choose}
            />
          ) : (
            selectedHymn && (
              <ReadingView
                hymn={selectedHymn}
                favorite={isFavorite(favorites, selectedHymn.id)}
                onToggleFavorite={() => setFavorites((current) => toggleFavorite(current, selectedHymn.id))}
                inService={order.includes(selectedHymn.id)}
                onToggleService={() => order.toggle(selectedHymn.id)}
                onPresent={projection.present}
              />
            )
          )}
        </section>
      </main>
      {operating && (
        <OperatorView
          hymn={selectedHymn}
          index={projection.index}
          size={presentationFontSize}
          black={projection.black}
          projector={projection.audience}
          setIndex={projection.setIndex}
          setSize={setPresentationFontSize}
          setBlack={projection.setBlack}
          end={projection.end}
          previousHymn={around?.previous}
          nextHymn={around?.next}
          onCross={(hymn, index) => {
            openHymn(hymn);
            projection.setIndex(index);
          }}
        />
      )}
    </div>
  );
}
