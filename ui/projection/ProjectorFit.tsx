import { useLayoutEffect, useMemo, useRef } from "preact/hooks";
import type { HymnRecord } from "../catalogue";
import { measureFittedSize } from "./fit";

export interface ProjectorFitProps {
  hymn: HymnRecord;
  /** The projector's size in CSS pixels. */
  projector: { width: number; height: number };
  onFitted: (hymnId: number, size: number) => void;
}

/**
 * Measures `hymn` against the projector, out of sight: each verse and the chorus as the stage
 * draws them (the stage's own classes, so the same faces, weight, line height and margins), each
 * line unbroken, since a line that fits 90 % of the projector never wraps on it. Reports the size
 * once the lyrics' face has loaded, so the size never changes under a hymn already shown.
 */
export function ProjectorFit({ hymn, projector, onFitted }: ProjectorFitProps) {
  const root = useRef<HTMLDivElement>(null);
  const blocks = useMemo(() => {
    const verses = hymn.verses.map((lines) => ({ chorus: false, lines }));
    return hymn.chorus.length > 0 ? [...verses, { chorus: true, lines: hymn.chorus }] : verses;
  }, [hymn]);
  const { width, height } = projector;

  useLayoutEffect(() => {
    const element = root.current;
    if (!element) return undefined;
    let current = true;
    const measure = () => {
      if (current) onFitted(hymn.id, measureFittedSize(element, { width, height }));
    };
    const first = element.firstElementChild;
    const style = first ? getComputedStyle(first) : undefined;
    const font = style ? `${style.fontWeight} 40px ${style.fontFamily}` : "";
    if (!font || !document.fonts || document.fonts.check(font)) measure();
    else document.fonts.load(font).then(measure, measure);
    return () => {
      current = false;
    };
  }, [hymn.id, width, height, onFitted]);

  return (
    <div ref={root} class="projector-fit" aria-hidden="true">
      {blocks.map((block, i) => (
        <div key={i} class={block.chorus ? "lyrics presentation-chorus" : "lyrics"}>
          {block.lines.map((line, j) => (
            <p key={j}>{line}</p>
          ))}
        </div>
      ))}
    </div>
  );
}
