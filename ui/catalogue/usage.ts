// What the usage log of the licence report is told of a hymn shown: the hymn's key and its
// fields as they are now, within the message's bounds. What counts is decided here too: a hymn,
// never a passage of the Bible.
import { LIMITS, type UsageShownRequest } from "../../build/protocol/messages";
import type { HymnRecord } from "./records";

/** A hymn as the log keeps it (the message less its type). */
export type UsageEntry = Omit<UsageShownRequest, "type">;

/**
 * What the stage shows: a hymn, or a passage of the Bible. Only a hymn is counted: a song licence
 * reports the songs sung, and a passage is none, whichever view shows it.
 */
export type Presented = { readonly kind: "hymn"; readonly hymn: HymnRecord } | { readonly kind: "passage" };

/** The first `max` characters of `text`, counted as the host counts them (code points). */
function clip(text: string, max: number): string {
  const characters = [...text];
  return characters.length <= max ? text : characters.slice(0, max).join("");
}

/**
 * The log's entry for what the stage shows, or null for what is not counted (a passage). The
 * collection's hymn 12 is "hino:12" and has no author, copyright or CCLI number; an own hymn is
 * its identity, with its own. A text is cut at the message's bound rather than refused, since a
 * refusal would lose the count; a CCLI number that is not digits (another program's file) is
 * left out for the same reason, and a hymn without a title is named by its number.
 */
export function usageEntry(presented: Presented): UsageEntry | null {
  if (presented.kind !== "hymn") return null;
  const { hymn } = presented;
  const field = (text: string) => clip(text.trim(), LIMITS.hymnFieldChars);
  const own = hymn.own?.hymn;
  const ccli = own ? own.ccli.trim() : "";
  return {
    hymn: own ? own.identity : `hino:${hymn.id}`,
    number: field(hymn.number),
    title: field(hymn.title) || field(hymn.number) || "Sem título",
    authors: own ? own.authors.map(field).filter((name) => name !== "").slice(0, LIMITS.usageAuthors) : [],
    copyright: own ? field(own.copyright) : "",
    ccli: /^\d+$/.test(ccli) ? field(ccli) : "",
  };
}
