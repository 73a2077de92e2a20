import { useCallback, useLayoutEffect, useMemo, useState } from "preact/hooks";
import { hymns, type Section } from "../catalogue";
import { saveOwnHymn, type OwnHymnFeed } from "../host/bridge";
import { INITIAL_PRESENTATION_FONT_SIZE } from "../presentation/fontSize";
import { biblePart, editorPart, presentPart, sectionsPart, settingsPart, withPart, type Part } from "../parts";
import { useProjection, type PassageStage } from "../projection/useProjection";
import { favoriteCount, isFavorite, isSwitchOn, rememberPassage, toggleFavorite, type PassageId } from "../state";
import type { BibleMemory, PresentedPassage } from "./bible";
import { HymnListPane } from "./HymnListPane";
import { FileNotice, type FileNoticeValue } from "./FileNotice";
import { LeaveDialog } from "./LeaveDialog";
import { columnTemplate } from "./layout";
import { NavSidebar } from "./NavSidebar";
import { ReadingView } from "./ReadingView";
import type { ServiceFileActions, ServiceFileInputs } from "./serviceFileActions";
import { StoreNotice } from "./StoreNotice";
import { RemoteAskedNotice } from "./RemoteAskedNotice";
import { UndoBar } from "./UndoBar";
import { useDropHint } from "./useDropHint";
import { useEditorGuard } from "./useEditorGuard";
import { useImport } from "./useImport";
import { useLibraryRemote } from "./useLibraryRemote";
import { useMinuteClock } from "./useMinuteClock";
import { useNotices } from "./useNotices";
import { useOwnHymns } from "./useOwnHymns";
import { usePreferences } from "./usePreferences";
import { useRemoteSettings } from "./useRemoteSettings";
import { useReveal } from "./useReveal";
import { useSelection } from "./useSelection";
import { useServiceOrder } from "./useServiceOrder";
import { useUsageLog } from "./useUsageLog";
import { useVisibleHymns } from "./useVisibleHymns";

/** The hymn list pane's width at every start. */
export const INITIAL_LIST_WIDTH = 260;

export interface ShellProps {
  /** The host's own hymns, followed from the page's start. */
  ownHymnFeed: OwnHymnFeed;
  /**
   * The store numbers of the host's hymns as they were before the first render, which stand for
   * them until the whole list has come: the first frame already counts them and keeps their rows' place.
   */
  initialIds?: readonly number[];
}

/**
 * The root view and the one owner of the application's state. Each topic of that state is a hook
 * of its own, called here, so that this is where the topics meet: the stored values, the own
 * hymns, the selection, the projection, the editor and its guard, the import, the notices and the
 * remote. It lists the collection's hymns and the own ones, and selects the first hymn at start.
 */
export function Shell({ ownHymnFeed, initialIds }: ShellProps) {
  const preferences = usePreferences();
  const { favorites, changeFavorites, history, service, changeService } = preferences;
  const [section, setSection] = useState<Section>("library");
  const [query, setQuery] = useState("");
  const [presentationFontSize, setPresentationFontSize] = useState(INITIAL_PRESENTATION_FONT_SIZE);
  const [listWidth, setListWidth] = useState(INITIAL_LIST_WIDTH);
  const [resizing, setResizing] = useState(false);
  const [navCollapsed, setNavCollapsed] = useState(false);
  const clock = useMinuteClock();
  const notices = useNotices();
  // A file's notice belongs to a section: the one given, or the one open when it was asked for.
  const notify = (notice: FileNoticeValue) => notices.notify({ section, ...notice });
  const own = useOwnHymns(ownHymnFeed, initialIds, notify);
  const allHymns = useMemo(() => (own.records.length === 0 ? hymns : [...hymns, ...own.records]), [own.records]);
  const selection = useSelection(hymns[0], own.records, preferences.changeHistory);
  const { selected } = selection;
  const searchOptions = { searchReference: isSwitchOn(preferences.searchReference), searchLyrics: isSwitchOn(preferences.searchLyrics) };
  // A hymn just saved, imported or restored is selected, and shown in the list.
  const reveal = useReveal(allHymns, query, searchOptions, selection.show, () => setQuery(""));
  // The Bible section's views, a part that comes before the section is first shown (ui/parts.ts);
  // a passage handed to the stage, the operator's − and + on passages (carried over from one to
  // the next), and its layout for the projector, which the audience is sent.
  const bible = biblePart.module;
  const [bibleMemory, setBibleMemory] = useState<BibleMemory | undefined>(undefined);
  const [presented, setPresented] = useState<PresentedPassage | undefined>(undefined);
  const [passageSteps, setPassageSteps] = useState(0);
  const [passageStage, setPassageStage] = useState<PassageStage | null>(null);
  // Whether a hymn (or a passage) is projected, in this window or on the projector, and on which slide.
  const projection = useProjection(presented ? undefined : selected?.id, preferences.projectorMonitor, preferences.storeProjectorMonitor, presented ? passageStage : undefined);
  // A passage's presentation ends with the view's: back in the library, the next "Projectar" is anew.
  useLayoutEffect(() => {
    if (projection.view !== "library") return;
    setPresented(undefined);
    setPassageStage(null);
  }, [projection.view]);
  const order = useServiceOrder(
    { order: service, changeOrder: changeService, absent: preferences.serviceAbsent, changeAbsent: preferences.changeServiceAbsent },
    allHymns,
    own.waitingIds,
  );
  const remote = useRemoteSettings();
  const dragging = useDropHint();
  const usageOn = isSwitchOn(preferences.usageLog);
  const usage = useUsageLog(usageOn);
  const editor = useEditorGuard();
  const { editing } = editor;
  const songImport = useImport({
    hymns: allHymns,
    ownEntries: own.list.hymns,
    refreshOwn: own.refresh,
    onStart: () => {
      if (!editing) showSection("mine");
    },
    onImported: (ids) => reveal({ ids }),
    notify: (notice) => notify({ section: "mine", ...notice }),
    takesDrops: section !== "bible",
  });
  const serviceInputs: ServiceFileInputs = {
    order,
    hymns: allHymns,
    showService: () => showSection("service"),
    refreshOwn: own.refresh,
    onImported: (ids) => reveal({ ids }),
    notify: (notice) => notify({ section: "service", ...notice }),
  };
  // The service file's code, the editor, the Settings page, the Bible and the presenting views
  // come with their first use (ui/parts.ts).
  const serviceFile: ServiceFileActions = {
    save: () => withPart(sectionsPart, ({ serviceFileActions }) => serviceFileActions(serviceInputs).save()),
    open: () => withPart(sectionsPart, ({ serviceFileActions }) => serviceFileActions(serviceInputs).open()),
    importMissing: (missing) => withPart(sectionsPart, ({ serviceFileActions }) => serviceFileActions(serviceInputs).importMissing(missing)),
  };
  // A section that is a part of its own (ui/parts.ts) is shown with it, never without.
  const showSection = (next: Section) => {
    const part: Part<unknown> | undefined =
      next === "settings" ? settingsPart : next === "bible" ? biblePart : next === "service" || next === "mine" ? sectionsPart : undefined;
    if (part) withPart(part, () => setSection(next));
    else setSection(next);
  };
  const presentViews = presentPart.module;
  const editorView = editorPart.module;
  const settingsView = settingsPart.module;
  const sectionViews = sectionsPart.module;

  const present = () => {
    setPresented(undefined);
    selection.recordShown();
    projection.present();
  };
  const presentPassage = (passage: PresentedPassage) => {
    setPresented(passage);
    setPassageStage(null);
    projection.present();
  };
  const { changeBiblePassages, changeBibleVersion } = preferences;
  const rememberShown = useCallback((passage: PassageId) => changeBiblePassages((recent) => rememberPassage(recent, passage)), [changeBiblePassages]);
  const presenting = projection.view !== "library" && (selected !== undefined || presented !== undefined);
  const { order: remoteOrder, asked: remoteAsked } = useLibraryRemote({
    hymns: allHymns,
    listed: order.listed,
    selected,
    presenting,
    unsaved: editor.unsaved,
    projection,
    present,
    open: (hymn) => {
      setPresented(undefined);
      selection.open(hymn);
    },
    closeEditor: editor.close,
  });
  // "Culto" lists the entries this computer lacks too, in their places.
  const listedHymns = useMemo(
    () => (section === "service" && order.standIns.length > 0 ? [...allHymns, ...order.standIns] : allHymns),
    [section, allHymns, order.standIns],
  );
  const { visible, hidden } = useVisibleHymns(listedHymns, section, query, preferences);
  // The hymn being edited has left the folder (deleted in another window): saved, it is a new file.
  const editedGone = editing?.handle != null && !own.list.hymns.some((entry) => entry.handle === editing.handle);

  // Stepping past either end of a hymn of the order opens its neighbour, as a press on its row would.
  const around = selected ? order.neighbours(selected.id) : undefined;
  // The selected own hymn's file, which its buttons act on.
  const selectedEntry = selected?.own;
  const { deleted } = own;
  if (projection.view === "window" && presented && bible) {
    return (
      <bible.PassagePresentation
        presented={presented}
        minimum={preferences.passageMinimum}
        steps={passageSteps}
        setSteps={setPassageSteps}
        close={projection.end}
        initialIndex={projection.index}
        onIndex={projection.setIndex}
        remoteOrder={remoteOrder}
      />
    );
  }
  if (projection.view === "window" && selected && !presented && presentViews) {
    return (
      <presentViews.PresentationView
        hymn={selected}
        size={presentationFontSize}
        setSize={setPresentationFontSize}
        close={projection.end}
        initialIndex={projection.index}
        onIndex={projection.setIndex}
        previousHymn={around?.previous}
        nextHymn={around?.next}
        onCross={selection.open}
        remoteOrder={remoteOrder}
        onFirstSlide={usage.count}
      />
    );
  }

  // The operator view covers the library, which stays in the document (hidden) so that Escape
  // finds it exactly as it was left, down to the list's scroll offset.
  const operating = projection.view === "operator" && (presented ? bible !== undefined : selected !== undefined && presentViews !== undefined);
  // What the content box says above the reading view (a file's notice, the undo of a deletion) and
  // beside "Projectar", in every section that has them, the Bible's too.
  const contentNotices = (
    <>
      {notices.file && notices.file.section === section && (
        <FileNotice notice={notices.file} onImportMissing={serviceFile.importMissing} onDismiss={notices.dismissFile} />
      )}
      {deleted && (
        <UndoBar
          title={deleted.title}
          onUndo={() => void own.restore(deleted.trash).then((handle) => handle !== undefined && reveal({ handle }))}
          onDismiss={own.dismissDeleted}
        />
      )}
      {remoteAsked && <RemoteAskedNotice hymn={remoteAsked} />}
    </>
  );
  const footNotice =
    notices.storeFailed || usage.notice ? (
      <div class="hymn-detail-notices">
        {notices.storeFailed && <StoreNotice onDismiss={notices.dismissStore} />}
        {usage.notice && <StoreNotice text={usage.notice} onDismiss={usage.dismiss} />}
      </div>
    ) : undefined;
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
        ownCount={own.count}
        onSection={(next) => editor.leave(() => showSection(next))}
        onToggleCollapsed={() => setNavCollapsed((collapsed) => !collapsed)}
        status={
          projection.audience &&
          presentViews && (
            <presentViews.ProjectionStatus
              black={projection.black}
              setBlack={projection.setBlack}
              failed={projection.failed}
              retry={projection.retry}
              onClose={projection.closeAudience}
            />
          )
        }
      />
      {section === "bible" && bible && (
        <bible.BibleSection
          version={preferences.bibleVersion}
          onVersion={(file) => changeBibleVersion(() => file)}
          recent={preferences.biblePassages}
          remember={rememberShown}
          memory={bibleMemory}
          onMemory={setBibleMemory}
          onPresent={presentPassage}
          typeToSearch={!operating && !editor.asking}
          notices={contentNotices}
          footNotice={footNotice}
          navCollapsed={navCollapsed}
          resizing={resizing}
          onResizing={setResizing}
          onListWidth={setListWidth}
        />
      )}
      {section !== "settings" && section !== "bible" && (
        <HymnListPane
          section={section}
          query={query}
          visibleHymns={visible}
          hiddenCount={hidden}
          waitingRows={section === "library" && query.trim() === "" ? own.waitingIds.length : 0}
          selectedId={selected?.id}
          selectedFile={selected?.own?.handle}
          history={history}
          service={order}
          clock={clock}
          navCollapsed={navCollapsed}
          resizing={resizing}
          ownList={own.list}
          onNewHymn={() => editor.leave(() => withPart(editorPart, ({ BLANK_HYMN }) => editor.edit({ handle: null, hymn: BLANK_HYMN })))}
          onImport={songImport.choose}
          onExportAll={own.exportAll}
          onSaveService={serviceFile.save}
          onOpenService={serviceFile.open}
          onImportAbsent={(words) => serviceFile.importMissing([words])}
          notes={
            section === "mine" && sectionViews && songImport.running ? (
              <sectionViews.ImportProgress job={songImport.running} />
            ) : section === "mine" && sectionViews && songImport.outcome ? (
              <sectionViews.ImportSummary
                outcome={songImport.outcome}
                onImportAnyway={songImport.importAnyway}
                onReplace={songImport.replace}
                onKeepBoth={songImport.keepBoth}
                onDismiss={songImport.dismiss}
              />
            ) : undefined
          }
          onRestore={(trash) => void own.restore(trash).then((handle) => handle !== undefined && reveal({ handle }))}
          typeToSearch={!operating && !editing && !editor.asking}
          onQuery={setQuery}
          onOpen={(hymn) => editor.leave(() => selection.open(hymn))}
          onShow={(hymn) => editor.leave(() => selection.show(hymn))}
          onResizing={setResizing}
          onListWidth={setListWidth}
        />
      )}
      {section !== "bible" && (
        <main>
          <section class="content">
            {contentNotices}
            {editing && editorView ? (
              <editorView.HymnEditor
                key={editing.handle ?? "new"}
                initial={editing.hymn}
                isNew={editing.handle === null}
                onDirty={editor.setDirty}
                onCancel={editor.close}
                gone={editedGone}
                onSave={async (hymn) => {
                  const reply = await saveOwnHymn(editedGone ? null : editing.handle, hymn);
                  editor.close();
                  await own.refresh();
                  reveal({ ids: [reply.id] });
                }}
              />
            ) : section === "settings" && settingsView ? (
              <settingsView.SettingsPage
                onBack={() => setSection("library")}
                searchReference={isSwitchOn(preferences.searchReference)}
                setSearchReference={(on) => preferences.changeSearchReference(() => on)}
                searchLyrics={isSwitchOn(preferences.searchLyrics)}
                setSearchLyrics={(on) => preferences.changeSearchLyrics(() => on)}
                monitors={projection.monitors}
                projector={projection.storedMonitor}
                setProjector={projection.choose}
                remote={remote}
                clock={clock}
                usageLog={usageOn}
                setUsageLog={(on) => preferences.changeUsageLog(() => on)}
                passageMinimum={preferences.passageMinimum}
                setPassageMinimum={(minimum) => preferences.changePassageMinimum(() => minimum)}
              />
            ) : (
              selected && (
                <ReadingView
                  hymn={selected}
                  favorite={isFavorite(favorites, selected.id)}
                  onToggleFavorite={() => changeFavorites((current) => toggleFavorite(current, selected.id))}
                  inService={order.includes(selected.id)}
                  onToggleService={() => order.toggle(selected.id)}
                  onPresent={present}
                  own={
                    selectedEntry && {
                      onEdit: () => withPart(editorPart, () => editor.edit({ handle: selectedEntry.handle, hymn: selectedEntry.hymn })),
                      onDelete: () => own.remove(selectedEntry),
                      onExport: () => own.exportOne(selectedEntry),
                      onKeep: selectedEntry.duplicate ? () => own.keep(selectedEntry) : undefined,
                    }
                  }
                  notice={footNotice}
                />
              )
            )}
          </section>
        </main>
      )}
      {editor.asking && <LeaveDialog onStay={editor.stay} onLeave={editor.leaveAnyway} />}
      {dragging && (
        <div class="drop-hint" aria-hidden="true">
          <p>Largue para importar</p>
        </div>
      )}
      {operating && presented && bible && (
        <bible.PassageOperator
          presented={presented}
          projector={projection.audience}
          index={projection.index}
          black={projection.black}
          setIndex={projection.setIndex}
          setBlack={projection.setBlack}
          end={projection.end}
          minimum={preferences.passageMinimum}
          steps={passageSteps}
          setSteps={setPassageSteps}
          onStage={setPassageStage}
          failed={projection.failed}
          retry={projection.retry}
          remoteOrder={remoteOrder}
        />
      )}
      {operating && !presented && selected && presentViews && (
        <presentViews.OperatorView
          hymn={selected}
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
            selection.open(hymn);
            projection.cross(index);
          }}
          failed={projection.failed}
          retry={projection.retry}
          remoteOrder={remoteOrder}
          onFirstSlide={usage.count}
        />
      )}
      {operating && !presented && selected && presentViews && projection.audience && (
        <presentViews.ProjectorFit hymn={selected} projector={projection.audience} onFitted={projection.fitted} />
      )}
    </div>
  );
}
