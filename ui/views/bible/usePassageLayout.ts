import { useEffect, useMemo, useState } from "preact/hooks";
import type { StageBox, TextMeasure } from "../../bible";
import { passageOnStage, type PassageOnStage } from "./passageStage";
import { stageMeasure } from "./stageMeasure";
import type { PresentedPassage } from "./types";

/**
 * `presented` laid out for `stage` (undefined until the stage's size is known), once the stage's
 * face has loaded: nothing is shown at one size and then another.
 */
export function usePassageLayout(presented: PresentedPassage, stage: StageBox | undefined, minimum: number, steps: number): PassageOnStage | undefined {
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
  return useMemo(
    () => (measure && width > 0 && height > 0 ? passageOnStage(presented, measure, { width, height }, minimum, steps) : undefined),
    [measure, presented, width, height, minimum, steps],
  );
}
