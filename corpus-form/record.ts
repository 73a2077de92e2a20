// The form of one record of the hymn collection file, as the build tools write and check it and the
// document reads it. The document trusts the file blindly, so this form and its check in
// validate.ts are the one place both sides agree on.

/** One element of the corpus file; verse and chorus strings join their lines with "\n". */
export interface CorpusRecord {
  readonly id: number;
  readonly title: string;
  readonly reference: string;
  readonly verses: readonly string[];
  readonly chorus: string;
}

/** The keys of a corpus record, in the only order the file may hold them. */
export const CORPUS_KEYS = ["id", "title", "reference", "verses", "chorus"] as const;

/**
 * The line separator of the corpus: the two characters backslash and n, not a line feed. In the
 * JSON file it is written as an escaped backslash followed by n.
 */
export const LINE_SEPARATOR = "\\n";
