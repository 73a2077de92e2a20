import { useCallback, useLayoutEffect, useMemo, useState } from "preact/hooks";
import { hymns, type HymnRecord, type Section } from "../catalogue";
import { saveOwnHymn, type OwnHymnFeed } from "../host/bridge";
import type { Side } from "../presentation/entries";
import { INITIAL_PRESENTATION_FONT_SIZE } from "../presentation/fontSize";
import { biblePart, editorPart, presentPart, sectionsPart, settingsPart, withPart, type Part } from "../parts";
import { useProjection, type PassageStage } from "../projection/useProjection";
import { favoriteCount, isFavorite, isSwitchOn, passageEntryId, rememberPassage, toggleFavorite, type PassageId } from "../state";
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
import { useBibleChunk } from "./useBibleChunk";
import { usePassageRemote } from "./usePassageRemote";
import { useImport } from "./useImport";
import { useLibraryRemote } from "./useLibraryRemote";
import { useMinuteClock } from "./useMinuteClock";
import { useNotices } from "./useNotices";
import { useOwnHymns } from "./useOwnHymns";
import { usePreferences } from "./usePreferences";
import { useRemoteSettings } from "./useRemoteSettings";
import { useReveal } from "./useReveal";
import { useSelection } from "./useSelection";
import { useOrderEntries } from "./useOrderEntries";
import { useServiceOrder } from "./useServiceOrder";
import { useUsageLog } from "./useUsageLog";
import { useVisibleHymns } from "./useVisibleHymns";
import { WindowPresentation } from "./WindowPresentation";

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
  // A passage handed to the stage, the operator's − and + on passages (carried over from one to the
  // next), and its layout for the projector, which the audience is sent.
  const [bibleMemory, setBibleMemory] = useState<BibleMemory | undefined>(undefined);
  const [presented, setPresented] = useState<PresentedPassage | undefined>(undefined);
  const [passageSteps, setPassageSteps] = useState(0);
  const [passageStage, setPassageStage] = useState<PassageStage | null>(null);
  // Presenting stepped from one entry of the order into the next: the view it opened does not fade in.
  const [stepped, setStepped] = useState(false);
  // Whether a hymn (or a passage) is projected, in this window or on the projector, and on which slide.
  const projection = useProjection(presented ? undefined : selected?.id, preferences.projectorMonitor, preferences.storeProjectorMonitor, presented ? passageStage : undefined);
  // A passage's presentation ends with the view's: back in the library, the next "Projectar" is anew.
  useLayoutEffect(() => {
    if (projection.view !== "library") return;
    setPresented(undefined);
    setPassageStage(null);
    setStepped(false);
  }, [projection.view]);
  const { serviceAbsent, changeServiceAbsent, servicePassages, changeServicePassages } = preferences;
  const storedOrder = { order: service, changeOrder: changeService, absent: serviceAbsent, changeAbsent: changeServiceAbsent, passages: servicePassages, changePassages: changeServicePassages };
  const order = useServiceOrder(storedOrder, allHymns, own.waitingIds);
  // The Bible's part (ui/parts.ts) runs with the section, and with an order holding passages where it is shown, presented
  // or listed on the phones: its passages are read ahead, so that stepping into one (or a phone's pick of one) waits for nothing.
  const remote = useRemoteSettings();
  const orderHasPassages = order.passages.size > 0;
  const orderShown = section === "service" || projection.view !== "library" || remote.status?.listening === true;
  const bible = useBibleChunk(section === "bible" || presented !== undefined || (orderHasPassages && orderShown));
  const orderPassages = useMemo(() => [...order.passages.values()], [order.passages]);
  const entries = useOrderEntries(order, allHymns, presented ? presented.entryId : selected?.id);
  // The passage of "Culto" shown in the reading view, in place of the selected hymn.
  const [selectedPassage, setSelectedPassage] = useState<number | undefined>(undefined);
  const shownPassage = section === "service" && selectedPassage !== undefined ? order.passages.get(selectedPassage) : undefined;
  const dragging = useDropHint();
  const usageOn = isSwitchOn(preferences.usageLog);
  const usage = useUsageLog(usageOn);
  const editor = useEditorGuard();
  const { editing } = editor;
  const songImport = useImport({
    hymns: allHymns,
    ownEntries: own.list.hymns,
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
    onImported: (ids) => reveal({ ids }),
    notify: (notice) => notify({ section: "service", ...notice }),
  };
  // The service file's code, the editor, the Settings page, the Bible and the presenting views come with their first use (ui/parts.ts).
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
  const [settingsView, sectionViews] = [settingsPart.module, sectionsPart.module] as const;

  const present = () => {
    setPresented(undefined);
    selection.recordShown();
    projection.present();
  };
  // A passage of the order, wherever it is presented from, steps on to the entries around it.
  const presentPassage = (passage: PresentedPassage) => {
    const id = passageEntryId(passage.ranges);
    setPresented(order.passages.has(id) ? { ...passage, entryId: id } : passage);
    setPassageStage(null);
    projection.present();
  };
  const { changeBiblePassages, changeBibleVersion } = preferences;
  const rememberShown = useCallback((passage: PassageId) => changeBiblePassages((recent) => rememberPassage(recent, passage)), [changeBiblePassages]);
  const presenting = projection.view !== "library" && (selected !== undefined || presented !== undefined);

  /** Presenting steps out of the entry shown into the one on `side`: a hymn at its first slide (or last, going back), or a passage. */
  const leave = (side: Side) => {
    const to = entries.step(side);
    if (!to) return;
    setStepped(true);
    setPassageStage(null);
    setPresented("hymn" in to ? undefined : to.passage);
    setSelectedPassage("hymn" in to ? undefined : to.id);
    if ("hymn" in to) selection.open(to.hymn);
    projection.cross(to.index);
  };
  const passageRemote = usePassageRemote({
    bible,
    version: preferences.bibleVersion,
    second: preferences.bibleSecond,
    ready: entries.ready,
    unsaved: editor.unsaved,
    closeEditor: editor.close,
    present: (passage, id) => {
      if (id !== undefined) setSelectedPassage(id);
      presentPassage(passage);
    },
  });
  const { order: remoteOrder, asked: remoteAsked } = useLibraryRemote({
    hymns: allHymns,
    listed: entries.listed,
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
    presentEntry: passageRemote.presentEntry,
    presentTyped: passageRemote.presentTyped,
  });
  // "Culto" lists the entries this computer lacks too, in their places.
  const listedHymns = useMemo(
    () => (section === "service" && order.standIns.length > 0 ? [...allHymns, ...order.standIns] : allHymns),
    [section, allHymns, order.standIns],
  );
  const { visible, hidden } = useVisibleHymns(listedHymns, section, query, preferences);
  // The hymn being edited has left the folder (deleted in another window): saved, it is a new file.
  const editedGone = editing?.handle != null && !own.list.hymns.some((entry) => entry.handle === editing.handle);

  // Reads the order's passages ahead, wherever the shell stands, so that stepping into one waits for nothing.
  const orderReader = bible && orderHasPassages && <bible.OrderPassagesReader passages={orderPassages} second={preferences.bibleSecond} onRead={entries.setRead} />;
  // The selected own hymn's file, which its buttons act on.
  const selectedEntry = selected?.own;
  const { deleted } = own;
  // A row of "Culto" opens its passage in the reading view, or its hymn.
  const openRow = (hymn: HymnRecord, open: (hymn: HymnRecord) => void) => {
    setSelectedPassage(order.passages.has(hymn.id) ? hymn.id : undefined);
    if (!order.passages.has(hymn.id)) open(hymn);
  };
  if (projection.view === "window" && presentViews && (presented ? bible : selected)) {
    return (
      <>
        {orderReader}
        <WindowPresentation
          presented={presented}
          bible={bible}
          views={presentViews}
          hymn={selected}
          projection={projection}
          entries={entries}
          onLeave={leave}
          stepped={stepped}
          hymnSize={presentationFontSize}
          setHymnSize={setPresentationFontSize}
          passageMinimum={preferences.passageMinimum}
          passageSteps={passageSteps}
          setPassageSteps={setPassageSteps}
          onCross={selection.open}
          remoteOrder={remoteOrder}
          onFirstSlide={usage.count}
        />
      </>
    );
  }

  // The operator view covers the library, which stays in the document (hidden) so that Escape finds it exactly as it was left.
  const operating = projection.view === "operator" && (presented ? bible !== undefined : selected !== undefined && presentViews !== undefined);
  // What the content box says above the reading view (a file's notice, the undo of a deletion) and beside "Projectar", the Bible's too.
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
          second={preferences.bibleSecond}
          onSecond={(file) => preferences.changeBibleSecond(() => file)}
          inService={(passage) => order.includes(passage.id)}
          onToggleService={order.togglePassage}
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
          selectedId={shownPassage ? shownPassage.id : selected?.id}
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
          onOpen={(hymn) => editor.leave(() => openRow(hymn, selection.open))}
          onShow={(hymn) => editor.leave(() => openRow(hymn, selection.show))}
          passageStates={entries.read}
          onPassageBible={order.setPassageBible}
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
                  // The host's news of the save comes with its reply: the hymn shows as its record does.
                  const reply = await saveOwnHymn(editedGone ? null : editing.handle, hymn);
                  editor.close();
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
            ) : shownPassage ? (
              bible && (
                <bible.OrderPassageView
                  passage={shownPassage}
                  state={entries.read?.states.get(shownPassage.id)}
                  installed={entries.read?.installed ?? []}
                  onChooseBible={(chosen) => order.setPassageBible(shownPassage.id, chosen)}
                  onRemove={() => {
                    order.remove(shownPassage.id);
                    setSelectedPassage(undefined);
                  }}
                  onPresent={presentPassage}
                  notice={footNotice}
                />
              )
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
      {orderReader}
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
          previous={entries.previous}
          next={entries.next}
          onLeave={leave}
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
          previousHymn={entries.previousHymn}
          nextHymn={entries.nextHymn}
          previousPassage={entries.previous?.passage}
          nextPassage={entries.next?.passage}
          onLeave={leave}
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
