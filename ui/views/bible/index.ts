// The Bible section and the passage on the stage: the part `bible` (ui/parts.ts), fetched once the
// window is idle and run the first time the section is shown, with the reference parser and the
// rest of ui/bible. Nothing the start script loads imports it but by `import type`.
import { ranMark } from "../../partMarks";

performance.mark(ranMark("bible"));

export { BibleSection } from "./BibleSection";
export type { BibleSectionProps } from "./BibleSection";
export { PassageOperator } from "./PassageOperator";
export type { PassageOperatorProps } from "./PassageOperator";
export { PassagePresentation } from "./PassagePresentation";
export type { PassagePresentationProps } from "./PassagePresentation";
export { OrderPassagesReader } from "./OrderPassagesReader";
export { OrderPassageView } from "./OrderPassageView";
export { readTyped } from "./readings";
export type { TypedReading } from "./readings";
export type { BibleMemory, OrderPassages, OrderPassageState, PresentedPassage, SecondShown, ShownPassage } from "./types";
