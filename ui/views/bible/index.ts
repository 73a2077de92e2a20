// The Bible section and the passage on the stage: the chunk `bible` (tools/vite/lazy-chunks.json),
// loaded with `import("./bible")` the first time the section is shown, with the reference parser
// and the rest of ui/bible. Nothing the start script loads imports it but by `import type`.
export { BibleSection } from "./BibleSection";
export type { BibleSectionProps } from "./BibleSection";
export { PassageOperator } from "./PassageOperator";
export type { PassageOperatorProps } from "./PassageOperator";
export { PassagePresentation } from "./PassagePresentation";
export type { PassagePresentationProps } from "./PassagePresentation";
export type { BibleMemory, PresentedPassage, ShownPassage } from "./types";
