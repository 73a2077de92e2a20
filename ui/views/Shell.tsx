import { useCallback, useEffect, useMemo, useRef, useState } from "preact/hooks";
import { hymns, visibleHymns, type HymnRecord, type Section } from "../catalogue";
import { loadStored, onStoreFailure, storeKeepsNothing } from "../host/storage";
import { INITIAL_PRESENTATION_FONT_SIZE } from "../presentation/fontSize";
import { PresentationView } from "../presentation/PresentationView";
import { OperatorView } from "../projection/OperatorView";
import { ProjectionStatus } from "../projection/ProjectionStatus";
import { ProjectorFit } from "../projection/ProjectorFit";
import { useProjection } from "../projection/useProjection";
import {
  favoriteCount,
  isFavorite,
  isSwitchOn,
  loadPreferences,
  recordView,
  toggleFavorite,
} from "../state";
import { HymnListPane } from "./HymnListPane";
import { columnTemplate } from "./layout";
import { NavSidebar } from "./NavSidebar";
import { ReadingView } from "./ReadingView";
import { SettingsPage } from "./SettingsPage";
import { StoreNotice } from "./StoreNotice";
import { useKept } from "./useKept";
import { useServiceOrder } from "./useServiceOrder";

/** How often the history's time tags move on. */
export const MINUTE_CLOCK_PERIOD_MS = 60_000;
/** The hymn list pane's width at every start. */
export const INITIAL_LIST_WIDTH = 260;

/**
 * The root view and the one owner of the application's state. It lists the catalogue's hymn
 * records and selects the first of them at start: one collection for both.
 */
export function Shell() {
  const [kept] = useState(() => loadPreferences(loadStored, Date.now));
  const [section, setSection] = useState<Section>("library");
  const [query, setQuery] = useState("");
  const [selectedHymn, setSelectedHymn] = useState<HymnRecord | undefined>(hymns[0]);
  const [presentationFontSize, setPresentationFontSize] = useState(INITIAL_PRESENTATION_FONT_SIZE);
  const [listWidth, setListWidth] = useState(INITIAL_LIST_WIDTH);
  const [resizing, setResizing] = useState(false);
  const [navCollapsed, setNavCollapsed] = useState(false);
  const [clock, setClock] = useState(Date.now);
  // Written after the first render in this order; see useKept.
  const [favorites, changeFavorites] = useKept("favorites", kept.favorites);
  const [history, changeHistory] = useKept("history", kept.history);
  const [searchReference, changeSearchReference] = useKept("searchReference", kept.searchReference);
  const [searchLyrics, changeSearchLyrics] = useKept("searchLyrics", kept.searchLyrics);
  const [service, changeService] = useKept("service", kept.service);
  const [projectorMonitor, changeProjectorMonitor] = useKept("projectorMonitor", kept.projectorMonitor);
  const keepProjector = useCallback((name: string | null) => changeProjectorMonitor(() => name), [changeProjectorMonitor]);
  // Whether a hymn is projected, in this window or on the projector, and on which slide.
  const projection = useProjection(selectedHymn?.id, projectorMonitor, keepProjector);
  const order = useServiceOrder(service, changeService, hymns);

  // Shown once per run, from the moment the store is known to keep nothing until dismissed.
  const [notice, setNotice] = useState<"hidden" | "shown" | "dismissed">(() => (storeKeepsNothing() ? "shown" : "hidden"));
  useEffect(() => {
    const show = () => setNotice((current) => (current === "hidden" ? "shown" : current));
    // The first render's writes may already have failed, before this effect listened.
    if (storeKeepsNothing()) show();
    return onStoreFailure(show);
  }, []);

  // Started after the first write above, and kept running while the presentation is shown.
  useEffect(() => {
    const timer = setInterval(() => setClock(Date.now()), MINUTE_CLOCK_PERIOD_MS);
    return () => clearInterval(timer);
  }, []);

  // A hymn the arrow keys reached in the list is shown but not yet recorded: it is recorded when it
  // is opened or presented, so that running through the list leaves the history alone.
  const shownOnlyRef = useRef<number | undefined>(undefined);
  const openHymn = useCallback(
    (hymn: HymnRecord) => {
      shownOnlyRef.current = undefined;
      setSelectedHymn(hymn);
      changeHistory((current) => recordView(current, hymn.id, Date.now()));
    },
    [changeHistory],
  );
  const showHymn = useCallback((hymn: HymnRecord) => {
    shownOnlyRef.current = hymn.id;
    setSelectedHymn(hymn);
  }, []);
  const present = () => {
    if (selectedHymn && shownOnlyRef.current === selectedHymn.id) openHymn(selectedHymn);
    projection.present();
  };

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
        status={
          projection.audience && (
            <ProjectionStatus
              black={projection.black}
              setBlack={projection.setBlack}
              failed={projection.failed}
              retry={projection.retry}
              onClose={projection.closeAudience}
            />
          )
        }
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
          typeToSearch={!operating}
          onQuery={setQuery}
          onOpen={openHymn}
          onShow={showHymn}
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
              setSearchReference={(on) => changeSearchReference(() => on)}
              searchLyrics={lyricsOn}
              setSearchLyrics={(on) => changeSearchLyrics(() => on)}
              monitors={projection.monitors}
              projector={projection.kept}
              setProjector={projection.choose}
            />
          ) : (
            selectedHymn && (
              <ReadingView
                hymn={selectedHymn}
                favorite={isFavorite(favorites, selectedHymn.id)}
                onToggleFavorite={() => changeFavorites((current) => toggleFavorite(current, selectedHymn.id))}
                inService={order.includes(selectedHymn.id)}
                onToggleService={() => order.toggle(selectedHymn.id)}
                onPresent={present}
                notice={notice === "shown" ? <StoreNotice onDismiss={() => setNotice("dismissed")} /> : undefined}
              />
            )
          )}
        </section>
      </main>
      {operating && (
        <OperatorView
          hymn={selectedHymn}
          index={projection.index}
          size={projection.size}
          black={projection.black}
          projector={projection.audience}
          setIndex={projection.setIndex}
          stepSize={projection.stepSize}
          setBlack={projection.setBlack}
          end={projection.end}
          previousHymn={around?.previous}
          nextHymn={around?.next}
          onCross={(hymn, index) => {
            openHymn(hymn);
            projection.cross(index);
          }}
          failed={projection.failed}
          retry={projection.retry}
        />
      )}
      {operating && projection.audience && (
        <ProjectorFit hymn={selectedHymn} projector={projection.audience} onFitted={projection.fitted} />
      )}
    </div>
  );
}
