// The message table's own check: the generators read only a table whose every name resolves, so a
// row that names a limit, a structure, a page or a reply nobody declared stops the build with a
// line that says where, rather than generating code that reads the wrong bound.
import { describe, expect, it } from "vitest";
import { loadTable, refusalText, tableProblems } from "./table.mjs";

const table = loadTable();

type Json = string | number | boolean | null | Json[] | { [key: string]: Json };
/** A step into the table: a key, or the row of that type in a list of rows. */
type Step = string | { readonly row: string };

/** A copy of the table with the value at `path` set to `value`. */
function changed(path: readonly Step[], value: Json): unknown {
  const copy = structuredClone(table) as unknown as Json;
  let at = copy as { [key: string]: Json } | Json[];
  path.forEach((step, i) => {
    const key = typeof step === "string" ? step : (at as { type?: Json }[]).findIndex((row) => row.type === step.row);
    if (i === path.length - 1) (at as Record<string | number, Json>)[key] = value;
    else at = (at as Record<string | number, Json>)[key] as { [key: string]: Json };
  });
  return copy;
}

const messages = ["channels", "page", "messages"];

describe("the message table", () => {
  it("has no problems, and every refusal text names its limits", () => {
    expect(tableProblems(table)).toEqual([]);
    expect(refusalText(table, "too-long")).toBe("O hino é grande demais: no máximo 200 caracteres num campo, 500 numa linha, 200 linhas numa parte e 100 partes.");
  });

  it.each<[string, Step[], Json, string]>([
    ["a bound that is no limit", ["structures", "live-state", "fields", "index", "max"], "liveIndexMost", "structure live-state.index: the bound liveIndexMost is no limit"],
    ["a field of a kind nobody declared", [...messages, { row: "open-audience" }, "fields", "monitor", "kind"], "monitor-name", "page message open-audience.monitor: the kind monitor-name is neither a kind nor a structure"],
    ["a list of a structure nobody declared", ["structures", "remote-live", "fields", "order", "of"], "order-entry", "structure remote-live.order: a list of order-entry, which is no structure"],
    ["a message from a page the channel has not", [...messages, { row: "monitors" }, "from"], "projector", 'page message monitors: from projector, which is neither "any" nor a page of the channel'],
    ["a message for a subsystem the channel has not", [...messages, { row: "monitors" }, "handler"], "monitors", "page message monitors: the handler monitors is none of the channel's"],
    ["a reply nobody declared", [...messages, { row: "monitors" }, "reply"], "screens", "page message monitors: the reply screens is not declared"],
    ["two rows of one type", [...messages, { row: "close-audience" }, "type"], "monitors", "page message monitors: a second row of this type"],
    ["a refusal text naming no limit", ["refusals", "too-long", "text"], "no máximo {hymnChars}", "refusal too-long: its text names {hymnChars}, which is no limit"],
    ["a format the readers do not know", [...messages, { row: "remote-revoke" }, "fields", "device", "format"], "uuid", "page message remote-revoke.device: the format uuid is none of hex, digits, code, line, json-object, day, usage-key"],
    ["a channel bound that is no limit", ["channels", "phone", "bounds"], ["phoneSilenceMs", "phoneSilenceSeconds"], "channel phone: it keeps the bound phoneSilenceSeconds, which is no limit"],
    ["a spread field that is no structure", [...messages, { row: "remote-live" }, "fields", "live"], { kind: "string", spread: true }, "page message remote-live.live: only a structure spreads its fields"],
  ])("refuses %s", (_name, path, value, problem) => {
    expect(tableProblems(changed(path, value))).toEqual([problem]);
  });
});
