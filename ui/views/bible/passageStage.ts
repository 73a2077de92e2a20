// A passage laid out for one stage, as the stage draws it and the audience is sent it: the slides
// of ui/bible/slides.ts in the stage's terms, and the key that tells one layout from another.
import { fitPassage, layoutPassage, passageSize, sizeLimits, type PassageSlide, type SizeLimits, type StageBox, type TextMeasure } from "../../bible";
import type { PassageStageSlide } from "../../presentation/slides";
import type { PresentedPassage } from "./types";

/** A passage at one size on one stage. */
export interface PassageOnStage {
  /** Another passage, another Bible, another size or another stage is another key. */
  readonly key: number;
  readonly size: number;
  /** The size the passage fits at, which − and + step from. */
  readonly fitted: number;
  readonly limits: SizeLimits;
  readonly slides: readonly PassageStageSlide[];
}

/** FNV-1a of `text`, from 1 up: a whole number the host takes as an id. */
export function layoutKey(text: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash + 1;
}

/** A slide of the layout as the stage draws it: a part that continues a verse shows no number. */
export function stageSlide(slide: PassageSlide): PassageStageSlide {
  return {
    type: "passage",
    number: slide.number,
    lines: slide.lines,
    verses: slide.verses.map(({ label, text, continues, goesOn, second, absent }) => ({
      label: continues ? "" : label,
      text,
      continues,
      goesOn,
      ...(second ? { second } : {}),
      ...(absent ? { absent } : {}),
    })),
    foot: slide.foot,
    reference: slide.reference,
  };
}

/**
 * `presented` laid out on `stage`: fitted within the limits of a stage its height (the minimum a
 * setting), moved by the operator's `steps`, every slide at that one size; with its second
 * version, each verse from both.
 */
export function passageOnStage(presented: PresentedPassage, measure: TextMeasure, stage: StageBox, minimum: number, steps: number): PassageOnStage {
  const limits = sizeLimits(stage.height, minimum);
  const second = presented.second && { verses: presented.second.verses, name: presented.second.name };
  const fitted = fitPassage(presented.verses, measure, stage, limits, second);
  const size = passageSize(fitted, steps, limits);
  // Beside a second version the first is named short at the foot, as the second is.
  const shape = second ? { ...presented.shape, name: presented.name } : presented.shape;
  const { slides } = layoutPassage(presented.verses, shape, measure, stage, size, second);
  const key = layoutKey(JSON.stringify([presented.bible, presented.second?.bible ?? "", presented.ranges, size, stage.width, stage.height]));
  return { key, size, fitted, limits, slides: slides.map(stageSlide) };
}
