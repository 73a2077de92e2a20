import { useEffect, useRef, useState } from "preact/hooks";
import { bandOf, fitOf, shownOf, wordsBox, type Box } from "./streamFit";
import { useLink } from "./useLink";
import { useStreamFit } from "./useStreamFit";

/** The frame the page is drawn in: a browser source's width and height. */
function useFrame(): Box {
  const [frame, setFrame] = useState<Box>(() => ({ width: innerWidth, height: innerHeight }));
  useEffect(() => {
    const read = () => setFrame({ width: innerWidth, height: innerHeight });
    addEventListener("resize", read);
    return () => removeEventListener("resize", read);
  }, []);
  return frame;
}

/**
 * The live stream's words, for a browser source (OBS Studio's) to lay over the camera: only the
 * live slide's lines, white with an outline and a shadow, in a band at the foot of the frame or at
 * its top, fitted to the band's height and the frame's width at one size for every slide of the
 * hymn; a passage's reference small under its words. Nothing else, not even a ground: the page is
 * transparent, and black, the idle screen and a link that is down or revoked are an empty frame.
 * It never says anything over the stream; a small mark in a corner while the laptop is out of
 * reach, when the operator asked for one. It reconnects by itself, as the stage page does.
 */
export function StreamPage() {
  // The link's secret is spent once the device is paired: out of the address, as on the pair page.
  useState(() => {
    if (location.hash) history.replaceState(null, "", location.pathname + location.search);
  });
  const { state, live, look } = useLink();
  const frame = useFrame();
  const place = look?.place ?? "foot";
  const band = bandOf(frame, { place, band: look?.band ?? 0 });
  const box = wordsBox(frame, band);
  const shown = look ? shownOf(state, live) : null;
  const fitted = shown ? fitOf(shown) : { lines: [], rows: 1 };
  const measure = useRef<HTMLDivElement>(null);
  const size = useStreamFit(measure, fitted.lines, fitted.rows, !!shown?.reference, box.width, box.height);
  const down = state === "down" || state === "unpaired";

  return (
    <div class={`stream ${place}`}>
      {shown && (
        <section class={look?.backdrop ? "stream-band backdrop" : "stream-band"} aria-label="Ao vivo" style={{ height: `${band.height}px` }}>
          <div class="stream-words" key={JSON.stringify([shown.number, shown.title, shown.label, shown.lines])} style={{ fontSize: `${size}px` }}>
            {shown.lines.map((line, i) => (
              <p key={i}>{line}</p>
            ))}
            {shown.reference && <p class="stream-reference">{shown.reference}</p>}
          </div>
        </section>
      )}
      <div class="stream-fit" aria-hidden="true" ref={measure}>
        {fitted.lines.map((line, i) => (
          <p key={i}>{line}</p>
        ))}
      </div>
      {down && look?.mark && <div class="stream-mark" role="status" aria-label="Sem ligação ao portátil" />}
    </div>
  );
}
