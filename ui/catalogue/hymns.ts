import corpusText from "virtual:corpus";
import { deriveHymns, parseCorpus, type HymnRecord } from "./records";

/**
 * The collection's hymn records, in corpus order, derived once when the script starts. The list
 * and its records are frozen: views hold references to them and never copy or change them. The
 * church's own hymns are not among them: the shell appends their records (ownRecords.ts) as the
 * host's list comes, and the list pane shows what `HymnSearch` (search.ts) leaves of both.
 */
export const hymns: readonly HymnRecord[] = deriveHymns(parseCorpus(corpusText));
