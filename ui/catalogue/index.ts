// The hymn catalogue: the hymn records and the search over them.
export { hymns, visibleHymns } from "./hymns";
export { EMPTY_CATEGORY, deriveHymn, deriveHymns, parseCorpus, splitLines } from "./records";
export type { HymnRecord } from "./records";
export { filterHymns, foldText, hymnByNumber, matchesQuery } from "./search";
export type { SearchOptions, Section } from "./search";
