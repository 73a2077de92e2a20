import { useLayoutEffect, useState } from "preact/hooks";
import type { OwnHymn } from "../catalogue";

/** The hymn being written: its file's handle (null for a new one) and what was opened. */
export interface EditedHymn {
  readonly handle: number | null;
  readonly hymn: OwnHymn;
}

/** The editor as the shell shows it, and the guard that keeps an unsaved edit from being lost. */
export interface EditorGuard {
  readonly editing: EditedHymn | undefined;
  /** Whether a hymn is open in the editor with changes not saved. */
  readonly unsaved: boolean;
  /** Whether the leave dialog is up, waiting on the user. */
  readonly asking: boolean;
  readonly edit: (hymn: EditedHymn) => void;
  readonly setDirty: (dirty: boolean) => void;
  /** Closes the editor: its edit was saved, or dropped by "Cancelar". */
  readonly close: () => void;
  /** Runs `action`, which leaves the editor, after asking when the edit is unsaved. */
  readonly leave: (action: () => void) => void;
  /** "Continuar a editar". */
  readonly stay: () => void;
  /** "Sair sem guardar": runs what the user asked for. */
  readonly leaveAnyway: () => void;
}

export function useEditorGuard(): EditorGuard {
  const [editing, setEditing] = useState<EditedHymn | undefined>(undefined);
  const [dirty, setDirty] = useState(false);
  // What the user asked for while an edit was unsaved, waiting on the leave dialog.
  const [leaving, setLeaving] = useState<(() => void) | undefined>(undefined);

  // While an edit is unsaved, closing the window asks first. Set and cleared in the same commit as
  // the editor's state, so that a window whose edit was just saved or dropped never asks.
  const unsaved = editing !== undefined && dirty;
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

  const close = () => {
    setEditing(undefined);
    setDirty(false);
  };
  return {
    editing,
    unsaved,
    asking: leaving !== undefined,
    edit: setEditing,
    setDirty,
    close,
    leave: (action) => {
      const go = () => {
        close();
        action();
      };
      if (unsaved) setLeaving(() => go);
      else go();
    },
    stay: () => setLeaving(undefined),
    leaveAnyway: () => {
      setLeaving(undefined);
      leaving?.();
    },
  };
}
