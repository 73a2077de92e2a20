// The Bible section's pure logic: references read and checked against the chosen Bible, the
// books' Portuguese names, a passage's reference written out, and its slides for the stage.
// It is loaded with the section, by `import("../bible")`, and never by the start script: the
// reference parser and its language data are most of its weight. The lint refuses a static
// import of it from anywhere else (a type-only import costs nothing and is allowed).
export { BOOKS, bookName, knownBook, shortName } from "./books";
export type { BookNames } from "./books";
export { RANGE_DASH, formatRange, formatReference, withBibleName, withBibleNames } from "./format";
export { MAX_PASSAGE_VERSES, checkReferences, lookUp } from "./lookup";
export type { Lookup } from "./lookup";
export { readReferences } from "./reference";
export type { ReadEnd, ReadReference, ReadStart } from "./reference";
export { bibleBook, lastVerse } from "./shape";
export type { BibleBook, BibleShape, PassageVerse, VersePoint, VerseRange } from "./shape";
export { DEFAULT_MINIMUM_SIZE, MAXIMUM_SIZE, REFERENCE_STAGE_HEIGHT, passageSize, sizeLimits, stepPassage } from "./size";
export type { SizeLimits } from "./size";
export { ABSENT_VERSE, PASSAGE_LAYOUT, TARGET_WORDS, fitPassage, layoutPassage, pairVerses } from "./slides";
export type { PassageLayout, PassageSlide, SecondVersion, SlideVerse, StageBox, TextMeasure, VersePair } from "./slides";
