import type { HymnRecord } from "../catalogue";

/**
 * The line that says a phone asked for a hymn while an edit was unsaved ("O telemóvel pediu o
 * hino 5"): the phone never takes the window out of an edit, so the operator hears of it here,
 * until the edit is saved or dropped.
 */
export function RemoteAskedNotice({ hymn }: { hymn: HymnRecord }) {
  const named = hymn.number !== "" ? `o hino ${hymn.number}` : `\u201c${hymn.title}\u201d`;
  return (
    <div class="store-notice remote-asked" role="status">
      <span>{`O telemóvel pediu ${named}`}</span>
    </div>
  );
}
