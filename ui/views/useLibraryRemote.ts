import { useEffect, useMemo, useRef, useState } from "preact/hooks";
import { hymnByCode, type HymnRecord } from "../catalogue";
import { refuseRemotePress, sendRemoteLive, type RemoteAction, type RemoteOrderEntry } from "../host/bridge";
import { relayOrder, type OrderListing } from "../presentation/relay";
import { useRemoteActions } from "../presentation/useRemoteActions";
import type { Projection } from "../projection/useProjection";

export interface LibraryRemoteInputs {
  /** Every hymn here: what the order's ids and a phone's pick name. */
  readonly hymns: readonly HymnRecord[];
  /** The entries of the service order the phones list, hymns and passages, in its sequence. */
  readonly listed: readonly OrderListing[];
  readonly selected: HymnRecord | undefined;
  /** Whether this window presents the selected hymn, on its own or on the projector. */
  readonly presenting: boolean;
  /** Whether an edit is unsaved, which a phone never takes the window out of. */
  readonly unsaved: boolean;
  readonly projection: Pick<Projection, "present" | "cross">;
  /** The library's "Projectar": records a hymn that was only shown, then presents. */
  readonly present: () => void;
  readonly open: (hymn: HymnRecord) => void;
  readonly closeEditor: () => void;
  /** Presents the passage of the order that `id` names; false when it is none, or cannot be read here. */
  readonly presentEntry: (id: number) => boolean;
  /** Reads a phone's text as a reference and presents the passage, or says why not; words when it is no reference. */
  readonly presentTyped: (text: string) => Promise<{ readonly presented: true } | { readonly refused: string } | { readonly words: true }>;
}

export interface LibraryRemote {
  /** The service order as the remote lists it. */
  readonly order: readonly RemoteOrderEntry[];
  /** The hymn a phone asked for while an edit was unsaved, until the edit is saved or dropped. */
  readonly asked: HymnRecord | undefined;
}

/**
 * The library window's side of the remote, and the service order as the remote lists it (which
 * the presenting views send with what is live). The presenting view relays what is live; once
 * this window stops presenting (or, never having presented, the order changes while it has the
 * focus) the remote learns that nothing is. A phone's "Projectar" and its pick of a hymn or a
 * passage of the order, or of what it typed (a hymn's number or code, else a reference), are
 * answered here, and a press that cannot be taken goes back to the phone with its reason: no
 * hymn of that number, a passage this Bible cannot show (in the section's words), an unsaved edit
 * (which a phone never takes the window out of; the window says what was asked for instead),
 * nothing open to project. The moves within a hymn or passage are the presenting view's.
 */
export function useLibraryRemote(inputs: LibraryRemoteInputs): LibraryRemote {
  const { hymns, listed, selected, presenting, unsaved, projection, present, open, closeEditor, presentEntry, presentTyped } = inputs;
  const remoteOrder = useMemo(() => relayOrder(listed), [listed]);

  const presentedRef = useRef(false);
  const remoteOrderText = JSON.stringify(remoteOrder);
  useEffect(() => {
    if (presenting) {
      presentedRef.current = true;
      return;
    }
    if (presentedRef.current || document.hasFocus()) sendRemoteLive(null, remoteOrder);
  }, [presenting, remoteOrderText]); // eslint-disable-line react-hooks/exhaustive-deps

  const [asked, setAsked] = useState<HymnRecord | undefined>(undefined);
  useEffect(() => {
    if (!unsaved) setAsked(undefined);
  }, [unsaved]);

  useRemoteActions((action: RemoteAction) => {
    if (action.action !== "present" && action.action !== "pick") return;
    if (action.action === "present") {
      if (presenting) return;
      if (!selected) {
        refuseRemotePress(action.press, "nothing-open");
        return;
      }
      if (unsaved) {
        refuseRemotePress(action.press, "unsaved");
        setAsked(selected);
        return;
      }
      closeEditor();
      present();
      return;
    }
    const text = "text" in action ? action.text.trim() : undefined;
    const hymn = "hymnId" in action ? hymns.find((item) => item.id === action.hymnId) : text === undefined ? undefined : hymnByCode(hymns, text);
    // A passage of the order, or a reference typed: presented as the Bible section presents it.
    if (!hymn && "hymnId" in action) {
      if (unsaved) refuseRemotePress(action.press, "unsaved");
      else if (!presentEntry(action.hymnId)) refuseRemotePress(action.press, "no-hymn");
      return;
    }
    if (!hymn) {
      const { press } = action;
      void presentTyped(text ?? "").then(
        (read) => {
          if ("words" in read) refuseRemotePress(press, "no-hymn", text);
          else if ("refused" in read) refuseRemotePress(press, "no-passage", undefined, read.refused);
        },
        () => refuseRemotePress(press, "no-passage", undefined, "Não foi possível ler a passagem."),
      );
      return;
    }
    if (unsaved) {
      refuseRemotePress(action.press, "unsaved");
      setAsked(hymn);
      return;
    }
    closeEditor();
    open(hymn);
    if (presenting) projection.cross(0);
    else projection.present();
  });

  return { order: remoteOrder, asked: unsaved ? asked : undefined };
}
