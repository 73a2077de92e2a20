// The hymn catalogue: the hymn records and the search over them.
export { hymns } from "./hymns";
export { EMPTY_CATEGORY, deriveHymn, deriveHymns, parseCorpus, splitLines } from "./records";
export type { HymnRecord, SequenceStep } from "./records";
export { EMPTY_OWN_LIST, PART_LETTER, applyOwnHymnChanges, partNames, splitPastedSong } from "./own";
export { compareOwnHymns, deriveOwnHymn, deriveOwnHymns, updateOwnHymns } from "./ownRecords";
export type { OwnHymn, OwnHymnChanges, OwnHymnEntry, OwnHymnList, OwnHymnPart, PartKind, TrashEntry, UnreadableFile } from "./own";
export { HymnSearch, filterHymns, foldText, hymnByCode, hymnByNumber, matchesQuery } from "./search";
export type { SearchOptions, Section } from "./search";
export { usageEntry } from "./usage";
export type { Presented, UsageEntry } from "./usage";
