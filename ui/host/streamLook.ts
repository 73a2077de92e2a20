// How the stream pages draw the words (the table's `stream-look`), read without trusting it: by
// the Settings row from the host's status, and by the stream page from its "look" frame. Its own
// module, with no import of the host's channel, so that the phone's pages can take it too.
import type { StreamLook } from "../../build/protocol/messages";

const PLACES: readonly string[] = ["foot", "top"] satisfies readonly StreamLook["place"][];

/** The look in `value`, or null when it is not one. */
export function readStreamLook(value: unknown): StreamLook | null {
  const l = value as Partial<Record<keyof StreamLook, unknown>> | null;
  if (typeof l !== "object" || l === null) return null;
  const { place, band, backdrop, mark } = l;
  if (!PLACES.includes(place as string) || typeof band !== "number" || !Number.isFinite(band) || typeof backdrop !== "boolean" || typeof mark !== "boolean") return null;
  return { place: place as StreamLook["place"], band, backdrop, mark };
}
