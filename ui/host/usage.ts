// The usage log of the licence report, which the host keeps in the data folder (usage.sqlite) and
// never in the page's store: the page tells it when a hymn's first slide is shown, and asks for
// the report of a period and for its CSV in a file the user names. The host dates every count
// with its own local day. Without a host nothing is counted and there is no report.
import type { UsageExportedReply, UsageRecordedReply, UsageReportReply, UsageRow } from "../../build/protocol/messages";
import type { UsageEntry } from "../catalogue/usage";
import { ask, hasHost, isCount, isString } from "./channel";

export type { UsageRow } from "../../build/protocol/messages";
export type { UsageEntry } from "../catalogue/usage";

/** What went wrong with the log: "" for nothing (usage_problem_name() of the host's). */
export type UsageProblem = UsageRecordedReply["problem"];

export type UsageReport = UsageReportReply;
export type UsageExport = UsageExportedReply;

/** The days of a report, both included, as "2025-03-09". */
export interface UsagePeriod {
  readonly from: string;
  readonly to: string;
}

const PROBLEMS: readonly string[] = ["", "invalid", "unwritable", "unreadable", "foreign", "newer"];

/** The host's word for the log's problem; one it does not know counts as none. */
export function usageProblem(value: unknown): UsageProblem {
  return PROBLEMS.includes(value as string) ? (value as UsageProblem) : "";
}

/**
 * What the page says of each problem a person can do something about, in a line like the store's.
 * "invalid" is the page's own fault, and says nothing.
 */
export const USAGE_NOTICE: Readonly<Record<UsageProblem, string>> = {
  "": "",
  invalid: "",
  unwritable: "As utilizações não serão registadas.",
  unreadable: "O registo de utilizações não pode ser lido. O ficheiro foi mantido como está.",
  foreign: "O registo de utilizações não pode ser lido. O ficheiro foi mantido como está.",
  newer: "O registo de utilizações é de uma versão mais recente do Orvanel. O ficheiro foi mantido como está.",
};

/** Counts `entry` for today, the host's day. Resolves to the log's problem once the count is on the disk (or could not be). */
export async function recordUsage(entry: UsageEntry): Promise<UsageProblem> {
  if (!hasHost()) return "";
  const reply = (await ask({ type: "usage-shown", ...entry })) as { problem?: unknown } | null;
  return usageProblem(reply?.problem);
}

/** Reads the host's report, or null when it is not one; malformed rows are left out. */
export function usageReportReply(value: unknown): UsageReport | null {
  const r = value as Partial<Record<keyof UsageReport, unknown>> | null;
  if (typeof r !== "object" || r === null || !isString(r.from) || !isString(r.to)) return null;
  const rows = (Array.isArray(r.rows) ? (r.rows as unknown[]) : []).flatMap((item): UsageRow[] => {
    const row = item as Partial<Record<keyof UsageRow, unknown>> | null;
    if (!row || ![row.hymn, row.number, row.title, row.authors, row.copyright, row.ccli].every(isString) || !isCount(row.days)) return [];
    const { hymn, number, title, authors, copyright, ccli } = row as Record<keyof UsageRow, string>;
    return [{ hymn, number, title, authors, copyright, ccli, days: row.days }];
  });
  return { from: r.from, to: r.to, problem: usageProblem(r.problem), rows };
}

/**
 * The hymns used in `period`; the host's today stands for a last day not given, and the six
 * months before the last day for a first day not given. Null without a host; rejects when the
 * host does not give a report.
 */
export async function usageReport(period: Partial<UsagePeriod> = {}): Promise<UsageReport | null> {
  if (!hasHost()) return null;
  const { from, to } = period;
  const report = usageReportReply(await ask({ type: "usage-report", ...(from === undefined ? {} : { from }), ...(to === undefined ? {} : { to }) }));
  if (!report) throw new Error("usage-report: not a report");
  return report;
}

/** Reads the host's answer to an export; anything malformed is a file not written. */
export function usageExportReply(value: unknown): UsageExport {
  const v = value as Partial<Record<keyof UsageExport, unknown>> | null;
  return {
    saved: v?.saved === true,
    place: isString(v?.place) ? v.place : "",
    hymns: isCount(v?.hymns) ? v.hymns : 0,
    problem: usageProblem(v?.problem),
  };
}

/** "Exportar CSV…": the report of `period` as CSV, where the user says; `place` is "" when the user cancelled. */
export async function exportUsage(period: UsagePeriod): Promise<UsageExport> {
  return usageExportReply(await ask({ type: "usage-export", ...period }));
}
