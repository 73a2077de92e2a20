import { useEffect, useMemo, useState } from "preact/hooks";
import { stepPassage, type StageBox, type TextMeasure } from "../../bible";
import { passageOnStage, type PassageOnStage } from "./passageStage";
import { stageMeasure } from "./stageMeasure";
import type { PresentedPassage } from "./types";

export interface PassageLayout {
  /** The passage on the stage; undefined until the stage's size is known and its face loaded. */
  readonly layout: PassageOnStage | undefined;
  /** − and +: a step from the fitted size, refused (nothing changes) below the minimum or past the largest. */
  readonly stepSize: (by: 1 | -1) => void;
}

/**
 * `presented` laid out for `stage` at the fitted size `steps` steps away, once the stage's face
 * has loaded: nothing is shown at one size and then another.
 */
export function usePassageLayout(presented: PresentedPassage, stage: StageBox | undefined, minimum: number, steps: number, setSteps: (steps: number) => void): PassageLayout {
  const [measure, setMeasure] = useState<TextMeasure | undefined>(undefined);
  useEffect(() => {
    let current = true;
    void stageMeasure().then((got) => current && setMeasure(() => got));
    return () => {
      current = false;
    };
  }, []);
  const width = stage?.width ?? 0;
  const height = stage?.height ?? 0;
  const layout = useMemo(
    () => (measure && width > 0 && height > 0 ? passageOnStage(presented, measure, { width, height }, minimum, steps) : undefined),
    [measure, presented, width, height, minimum, steps],
  );
  const stepSize = (by: 1 | -1) => {
    if (!layout) return;
    const next = stepPassage(layout.fitted, steps, by, layout.limits);
    if (next !== null) setSteps(next);
  };
  return { layout, stepSize };
}
