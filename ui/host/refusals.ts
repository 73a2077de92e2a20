// What the page says of the host's refusals: one text per code of the message table's, the same
// in the editor and in the import's summary. A code a person cannot cause has no text of its own.
import { REFUSAL_TEXT } from "../../build/protocol/messages";
import { refusalOf } from "./channel";

/** The Portuguese text of the host's refusal in `error`; undefined for a code without one. */
export function refusalText(error: unknown): string | undefined {
  const { code } = refusalOf(error);
  return code === undefined ? undefined : REFUSAL_TEXT[code];
}

/** What the editor and the import say of a hymn the host would not keep. */
export function savingRefusalText(error: unknown): string {
  return refusalText(error) ?? `Não foi possível guardar o hino (${refusalOf(error).message}).`;
}
