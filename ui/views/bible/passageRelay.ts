// What the phones are told of a passage presented: its heading (version and reference), the live
// slide, and the slide → brings, the passage's next or the first of the order's next entry.
import { formatReference } from "../../bible";
import type { RemoteLive, RemoteSlide } from "../../host/bridge";
import type { Neighbour } from "../../presentation/entries";
import { neighbourSlide, relayPassage } from "../../presentation/relay";
import type { PassageStageSlide } from "../../presentation/slides";
import type { PresentedPassage } from "./types";

/** The passage's heading: its version(s) where a hymn shows its number, its reference as the title. */
export function passageHeading(presented: PresentedPassage): { number: string; title: string } {
  return {
    number: presented.second ? `${presented.name} · ${presented.second.name}` : presented.name,
    title: formatReference(presented.ranges, presented.shape),
  };
}

/** What is live at slide `index` of `slides`, with the next slide or the entry beyond. */
export function passageLive(presented: PresentedPassage, slides: readonly PassageStageSlide[], index: number, black: boolean, beyond: Neighbour | undefined): RemoteLive {
  const heading = passageHeading(presented);
  const following = slides[index + 1];
  const next: RemoteSlide | null = following
    ? relayPassage(heading, following, null, false)
    : beyond
      ? neighbourSlide(beyond)
      : null;
  const { number, title, label, lines } = next ?? { number: "", title: "", label: "", lines: [] };
  return relayPassage(heading, slides[index], next ? { number, title, label, lines } : null, black);
}
