import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import {
  EMPTY_OWN_LIST,
  HymnSearch,
  deriveOwnHymns,
  hymnByCode,
  hymns,
  type HymnRecord,
  type OwnHymn,
  type OwnHymnList,
  type Section,
} from "../catalogue";
import {
  chooseImport,
  deleteOwnHymn,
  exportOwnHymn,
  exportOwnHymns,
  importDropped,
  keepOwnHymn,
  listOwnHymns,
  openServiceFile,
  restoreOwnHymn,
  saveOwnHymn,
  saveServiceFile,
  sendRemoteLive,
  type ChosenFiles,
  type OwnHymnFeed,
  type Exported,
  type RemoteAction,
} from "../host/bridge";
import { SKIPPED_REASON, savingRefusal } from "../catalogue/imported";
import { loadStored, onStoreFailure, storeKeepsNothing } from "../host/storage";
import { INITIAL_PRESENTATION_FONT_SIZE } from "../presentation/fontSize";
import { PresentationView } from "../presentation/PresentationView";
import { relayOrder } from "../presentation/relay";
import { useRemoteActions } from "../presentation/useRemoteActions";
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
import { BLANK_HYMN, HymnEditor } from "./HymnEditor";
import { HymnListPane } from "./HymnListPane";
import { FileNotice, type FileNoticeValue } from "./FileNotice";
import type { HeldSong, ImportOutcome } from "./importer";
import { ImportSummary } from "./ImportSummary";
import { openedService, readServiceFile, serviceFileText } from "./serviceFile";
import { LeaveDialog, UndoBar } from "./OwnHymnNotes";
import { columnTemplate } from "./layout";
import { NavSidebar } from "./NavSidebar";
import { ReadingView } from "./ReadingView";
import { SettingsPage } from "./SettingsPage";
import { StoreNotice } from "./StoreNotice";
import { useStored } from "./useStored";
import { useRemoteSettings } from "./useRemoteSettings";
import { useServiceOrder } from "./useServiceOrder";

/** How often the history's time tags move on. */
export const MINUTE_CLOCK_PERIOD_MS = 60_000;
/** The hymn list pane's width at every start. */
export const INITIAL_LIST_WIDTH = 260;

const NO_IDS: readonly number[] = Object.freeze([]);

export interface ShellProps {
  /** The host's own hymns, followed from the page's start. */
  ownHymns: OwnHymnFeed;
  /**
   * The store numbers of the host's hymns as they were before the first render, which stand for
   * them until the whole list has come: the first frame already counts them and keeps their rows' place.
   */
  initialIds?: readonly number[];
}

/**
 * The root view and the one owner of the application's state. It lists the catalogue's hymn
 * records and selects the first of them at start: one collection for both.
 */
export function Shell({ ownHymns, initialIds }: ShellProps) {
  const [kept] = useState(() => loadPreferences(loadStored, Date.now));
  const [section, setSection] = useState<Section>("library");
  const [query, setQuery] = useState("");
  const [selectedHymn, setSelectedHymn] = useState<HymnRecord | undefined>(hymns[0]);
  // The host's list: none until the first has come (in the frames after the first).
  const [hostList, setOwn] = useState<OwnHymnList | undefined>(undefined);
  const own = hostList ?? EMPTY_OWN_LIST;
  const waitingIds = hostList === undefined ? (initialIds ?? NO_IDS) : NO_IDS;
  // The hymn being written: its handle (null for a new one) and what was opened.
  const [editing, setEditing] = useState<{ handle: number | null; hymn: OwnHymn } | undefined>(undefined);
  const [editorDirty, setEditorDirty] = useState(false);
  // What the user asked for while an edit was unsaved, waiting on the leave dialog.
  const [leaving, setLeaving] = useState<(() => void) | undefined>(undefined);
  // The last deleted hymn, which "Desfazer" brings back until the next one is deleted.
  const [deleted, setDeleted] = useState<{ trash: number; title: string } | undefined>(undefined);
  // The store number of a hymn just saved, to select once the host's list holds it.
  const [saved, setSaved] = useState<number | undefined>(undefined);
  // What the last import came to, shown in "Meus hinos" until dismissed.
  const [imported, setImported] = useState<ImportOutcome | undefined>(undefined);
  // The outcome of an export or of the service order's file, and what it offers to do next.
  const [fileNotice, setFileNotice] = useState<FileNoticeValue | undefined>(undefined);
  const [presentationFontSize, setPresentationFontSize] = useState(INITIAL_PRESENTATION_FONT_SIZE);
  const [listWidth, setListWidth] = useState(INITIAL_LIST_WIDTH);
  const [resizing, setResizing] = useState(false);
  const [navCollapsed, setNavCollapsed] = useState(false);
  const [clock, setClock] = useState(Date.now);
  // Written after the first render in this order; see useStored.
  const [favorites, changeFavorites] = useStored("favorites", kept.favorites);
  const [history, changeHistory] = useStored("history", kept.history);
  const [searchReference, changeSearchReference] = useStored("searchReference", kept.searchReference);
  const [searchLyrics, changeSearchLyrics] = useStored("searchLyrics", kept.searchLyrics);
  const [service, changeService] = useStored("service", kept.service);
  const [projectorMonitor, changeProjectorMonitor] = useStored("projectorMonitor", kept.projectorMonitor);
  const keepProjector = useCallback((name: string | null) => changeProjectorMonitor(() => name), [changeProjectorMonitor]);
  // Whether a hymn is projected, in this window or on the projector, and on which slide.
  const projection = useProjection(selectedHymn?.id, projectorMonitor, keepProjector);
  const ownRecords = useMemo(() => deriveOwnHymns(own.hymns), [own]);
  const allHymns = useMemo(() => (ownRecords.length === 0 ? hymns : [...hymns, ...ownRecords]), [ownRecords]);
  const order = useServiceOrder(service, changeService, allHymns, waitingIds);
  const remote = useRemoteSettings();

  // A list that came after the first render's (late, or news meanwhile), and every later one.
  useEffect(() => ownHymns.follow(setOwn), [ownHymns]);

  // A new list holds new records: the selected own hymn is swapped for its new record (by its file,
  // then by its number), or let go when it left the folder; a hymn just saved is selected.
  useEffect(() => {
    setSelectedHymn((current) => {
      if (saved !== undefined) {
        const made = ownRecords.find((hymn) => hymn.id === saved);
        if (made) return made;
      }
      if (!current?.own) return current;
      const handle = current.own.handle;
      return ownRecords.find((hymn) => hymn.own?.handle === handle) ?? ownRecords.find((hymn) => hymn.id === current.id);
    });
    if (saved !== undefined && ownRecords.some((hymn) => hymn.id === saved)) setSaved(undefined);
  }, [ownRecords, saved]);

  // While an edit is unsaved, closing the window asks first. Set and cleared in the same commit as
  // the editor's state, so that a window whose edit was just saved or dropped never asks.
  const unsaved = editing !== undefined && editorDirty;
  useLayoutEffect(() => {
    if (!unsaved) return;
    window.onbeforeunload = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      return "Há alterações por guardar neste hino.";
    };
    return () => {
      window.onbeforeunload = null;
    };
  }, [unsaved]);

  /** Runs `action` (which leaves the editor), after asking when the edit is unsaved. */
  const leaveEditor = (action: () => void) => {
    const go = () => {
      setEditing(undefined);
      setEditorDirty(false);
      action();
    };
    if (unsaved) setLeaving(() => go);
    else go();
  };

  const refreshOwn = () =>
    listOwnHymns().then(
      (list) => setOwn(list),
      () => undefined,
    );

  // The readers and the conversion are loaded the first time something is imported.
  const runImport = async (chosen: ChosenFiles) => {
    if (chosen.files.length === 0 && chosen.skipped.length === 0) return;
    if (!editing) setSection("mine");
    const { importFiles } = await import("./importer");
    const outcome = await importFiles(chosen, allHymns, own.hymns, saveOwnHymn);
    setImported(outcome);
    await refreshOwn();
  };

  // Files and folders dropped on the window: the page sees the drop, and asks the host for the
  // files it took from the drop itself.
  useEffect(() => {
    const carriesFiles = (event: DragEvent) => [...(event.dataTransfer?.types ?? [])].some((type) => type === "Files" || type === "text/uri-list");
    const over = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
    };
    const drop = (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      importDropped().then(runImport, () => undefined);
    };
    window.addEventListener("dragover", over);
    window.addEventListener("drop", drop);
    return () => {
      window.removeEventListener("dragover", over);
      window.removeEventListener("drop", drop);
    };
    // Again with each render's import, which checks a dropped song against the hymns of now.
  });

  /** Settles a held song ("Importar mesmo assim", "Substituir", "Manter os dois"). */
  const settle = (song: HeldSong, handle: number | null, hymn: OwnHymn) => {
    const without = (outcome: ImportOutcome) => ({
      ...outcome,
      duplicates: outcome.duplicates.filter((held) => held !== song),
      conflicts: outcome.conflicts.filter((held) => held !== song),
    });
    saveOwnHymn(handle, hymn).then(
      () => {
        setImported((outcome) => outcome && { ...without(outcome), imported: outcome.imported + 1 });
        return refreshOwn();
      },
      (error: unknown) => setImported((outcome) => outcome && { ...without(outcome), refused: [...outcome.refused, { file: song.file, reason: savingRefusal(error) }] }),
    );
  };

  const exportDone = (one: string | undefined) => (reply: Exported) => {
    if (reply.place === "" && reply.exported === 0) return;
    const written = one !== undefined ? `\u201c${one}\u201d exportado para ${reply.place}.` : `${reply.exported === 1 ? "1 hino exportado" : `${reply.exported} hinos exportados`} para ${reply.place}.`;
    const failed = reply.failed.length > 0 ? ` Não foi possível exportar: ${reply.failed.join(", ")}.` : "";
    setFileNotice({ text: reply.exported > 0 ? written + failed : failed.trim() });
  };
  const exportFailed = () => setFileNotice({ text: "Não foi possível exportar." });

  const saveService = () => {
    const listed = order.listed.flatMap((id) => allHymns.filter((hymn) => hymn.id === id).slice(0, 1));
    saveServiceFile(serviceFileText(listed)).then(
      (reply) => reply.saved && setFileNotice({ text: `Culto guardado em ${reply.place}.` }),
      () => setFileNotice({ text: "Não foi possível guardar o culto." }),
    );
  };
  const openService = () => {
    openServiceFile().then(
      (chosen) => {
        const skipped = chosen.skipped[0];
        if (skipped) {
          setFileNotice({ text: `${skipped.name}: ${SKIPPED_REASON[skipped.reason] ?? SKIPPED_REASON.unreadable!}` });
          return;
        }
        const file = chosen.files[0];
        if (!file) return;
        let text: string;
        try {
          text = new TextDecoder("utf-8", { fatal: true }).decode(file.bytes);
        } catch {
          setFileNotice({ text: `${file.name}: não é um ficheiro de culto (não é texto UTF-8)` });
          return;
        }
        const read = readServiceFile(text);
        if ("refused" in read) {
          setFileNotice({ text: `${file.name}: ${read.refused}` });
          return;
        }
        const opened = openedService(read.entries, allHymns);
        order.replace(opened.order);
        setSection("service");
        const unknown = opened.unknown.length > 0 ? ` Não estão nesta colecção: ${opened.unknown.join(", ")}.` : "";
        setFileNotice({ text: `Culto aberto de ${file.name}.${unknown}`, missing: opened.missing });
      },
      () => setFileNotice({ text: "Não foi possível abrir o culto." }),
    );
  };
  const importMissing = (missing: readonly OwnHymn[]) => {
    const each = missing.map((hymn) => saveOwnHymn(null, hymn).then(() => undefined, () => hymn.title));
    Promise.all(each).then((results) => {
      const failed = results.filter((title): title is string => title !== undefined);
      setFileNotice({ text: failed.length === 0 ? "Hinos do culto importados." : `Não foi possível importar: ${failed.join(", ")}.` });
      return refreshOwn();
    }, () => undefined);
  };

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

  // The service order as the remote lists it, sent with what is live.
  const remoteOrder = useMemo(() => {
    const byId = new Map(allHymns.map((hymn) => [hymn.id, hymn]));
    return relayOrder(order.listed.flatMap((id) => byId.get(id) ?? []));
  }, [allHymns, order.listed]);
  const presenting = projection.view !== "library" && selectedHymn !== undefined;
  // The presenting view relays what is live; once this window stops presenting (or, never having
  // presented, the order changes while it has the focus) the remote learns that nothing is.
  const presentedRef = useRef(false);
  const remoteOrderText = JSON.stringify(remoteOrder);
  useEffect(() => {
    if (presenting) {
      presentedRef.current = true;
      return;
    }
    if (presentedRef.current || document.hasFocus()) sendRemoteLive(null, remoteOrder);
  }, [presenting, remoteOrderText]); // eslint-disable-line react-hooks/exhaustive-deps

  // A phone's "Projectar" and its pick of a hymn; the moves within a hymn are the presenting
  // view's. Neither takes the window out of an unsaved edit.
  useRemoteActions((action: RemoteAction) => {
    if (action.action !== "present" && action.action !== "pick") return;
    if (unsaved) return;
    if (action.action === "present") {
      if (presenting || !selectedHymn) return;
      setEditing(undefined);
      present();
      return;
    }
    const hymn =
      "hymnId" in action ? allHymns.find((item) => item.id === action.hymnId) : "code" in action ? hymnByCode(allHymns, action.code) : undefined;
    if (!hymn) return;
    setEditing(undefined);
    openHymn(hymn);
    if (presenting) projection.cross(0);
    else projection.present();
  });

  const referenceOn = isSwitchOn(searchReference);
  const lyricsOn = isSwitchOn(searchLyrics);
  const [search] = useState(() => new HymnSearch());
  const visible = useMemo(
    () => search.filter(allHymns, section, query, favorites, history, { searchReference: referenceOn, searchLyrics: lyricsOn }, service),
    [search, allHymns, section, query, favorites, history, referenceOn, lyricsOn, service],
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
        remoteOrder={remoteOrder}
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
        ownCount={hostList ? own.hymns.length : waitingIds.length}
        onSection={(next) => leaveEditor(() => setSection(next))}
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
          waitingRows={section === "library" && query.trim() === "" ? waitingIds.length : 0}
          selectedId={selectedHymn?.id}
          selectedFile={selectedHymn?.own?.handle}
          history={history}
          service={order}
          clock={clock}
          navCollapsed={navCollapsed}
          resizing={resizing}
          own={own}
          onNewHymn={() => leaveEditor(() => setEditing({ handle: null, hymn: BLANK_HYMN }))}
          onImport={(what) => {
            chooseImport(what)
              .then(runImport)
              .catch(() => setFileNotice({ text: "Não foi possível importar." }));
          }}
          onExportAll={() => {
            exportOwnHymns().then(exportDone(undefined), exportFailed);
          }}
          onSaveService={saveService}
          onOpenService={openService}
          notes={
            section === "mine" && imported ? (
              <ImportSummary
                outcome={imported}
                onImportAnyway={(song) => settle(song, null, song.hymn)}
                onReplace={(song) => settle(song, song.handle ?? null, song.hymn)}
                onKeepBoth={(song) => settle(song, null, { ...song.hymn, identity: "" })}
                onDismiss={() => setImported(undefined)}
              />
            ) : undefined
          }
          onRestore={(trash) => {
            restoreOwnHymn(trash).then(() => {
              setDeleted((current) => (current?.trash === trash ? undefined : current));
              return refreshOwn();
            }, () => undefined);
          }}
          typeToSearch={!operating && !editing && !leaving}
          onQuery={setQuery}
          onOpen={(hymn) => leaveEditor(() => openHymn(hymn))}
          onShow={(hymn) => leaveEditor(() => showHymn(hymn))}
          onResizing={setResizing}
          onListWidth={setListWidth}
        />
      )}
      <main>
        <section class="content">
          {fileNotice && (
            <FileNotice
              notice={fileNotice}
              onImportMissing={importMissing}
              onDismiss={() => setFileNotice(undefined)}
            />
          )}
          {deleted && (
            <UndoBar
              title={deleted.title}
              onUndo={() => {
                restoreOwnHymn(deleted.trash).then(() => {
                  setDeleted(undefined);
                  return refreshOwn();
                }, () => undefined);
              }}
              onDismiss={() => setDeleted(undefined)}
            />
          )}
          {editing ? (
            <HymnEditor
              key={editing.handle ?? "new"}
              initial={editing.hymn}
              isNew={editing.handle === null}
              onDirty={setEditorDirty}
              onCancel={() => {
                setEditing(undefined);
                setEditorDirty(false);
              }}
              onSave={async (hymn) => {
                const reply = await saveOwnHymn(editing.handle, hymn);
                setEditing(undefined);
                setEditorDirty(false);
                setSaved(reply.id);
                await refreshOwn();
              }}
            />
          ) : section === "settings" ? (
            <SettingsPage
              onBack={() => setSection("library")}
              searchReference={referenceOn}
              setSearchReference={(on) => changeSearchReference(() => on)}
              searchLyrics={lyricsOn}
              setSearchLyrics={(on) => changeSearchLyrics(() => on)}
              monitors={projection.monitors}
              projector={projection.storedMonitor}
              setProjector={projection.choose}
              remote={remote}
              clock={clock}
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
                own={
                  selectedHymn.own && {
                    onEdit: () => setEditing({ handle: selectedHymn.own!.handle, hymn: selectedHymn.own!.hymn }),
                    onDelete: () => {
                      const { handle, hymn } = selectedHymn.own!;
                      deleteOwnHymn(handle).then((reply) => {
                        setDeleted({ trash: reply, title: hymn.title });
                        return refreshOwn();
                      }, () => undefined);
                    },
                    onExport: () => {
                      const { handle, hymn } = selectedHymn.own!;
                      exportOwnHymn(handle).then(exportDone(hymn.title), exportFailed);
                    },
                    onKeep: selectedHymn.own.duplicate
                      ? () => {
                          keepOwnHymn(selectedHymn.own!.handle).then(refreshOwn, () => undefined);
                        }
                      : undefined,
                  }
                }
                notice={notice === "shown" ? <StoreNotice onDismiss={() => setNotice("dismissed")} /> : undefined}
              />
            )
          )}
        </section>
      </main>
      {leaving && (
        <LeaveDialog
          onStay={() => setLeaving(undefined)}
          onLeave={() => {
            setLeaving(undefined);
            leaving();
          }}
        />
      )}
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
          remoteOrder={remoteOrder}
        />
      )}
      {operating && projection.audience && (
        <ProjectorFit hymn={selectedHymn} projector={projection.audience} onFitted={projection.fitted} />
      )}
    </div>
  );
}
