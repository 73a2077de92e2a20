// @ts-check
// The message table (messages.json beside this file) read and checked once, with the names each
// language gives its parts. Both generators (typescript.mjs, cpp.mjs) and the tests that read the
// table whole go through here, so that a table the generators would misread is refused with a
// line that says where.
import { readFileSync } from "node:fs";

export const TABLE_PATH = new URL("./messages.json", import.meta.url);

/** The kinds a field may have besides a structure's name. */
export const SCALAR_KINDS = ["boolean", "string", "enum", "whole", "integer", "number", "id", "handle", "list"];
/** What a string field's `format` may ask for. */
export const FORMATS = ["hex", "digits", "code", "line", "json-object", "day", "usage-key"];
const UNITS = ["bytes", "characters", "items", "px", "number", "ms", "per-second"];

/** "page-hymn", "hymnId" → "page_hymn", "hymn_id". */
export function snake(name) {
  return name.replace(/-/g, "_").replace(/([a-z0-9])([A-Z])/g, "$1_$2").toLowerCase();
}

/** "page-hymn" → "PageHymn". */
export function pascal(name) {
  return name
    .split(/[-_]/)
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join("");
}

/** `text`'s words in lines of at most `width` characters (a longer word has a line of its own). */
export function wrapWords(text, width) {
  const lines = [];
  let line = "";
  for (const word of text.split(/\s+/)) {
    if (line !== "" && line.length + 1 + word.length > width) {
      lines.push(line);
      line = word;
    } else line = line === "" ? word : `${line} ${word}`;
  }
  lines.push(line);
  return lines;
}

/** The table as parsed, not yet checked. */
export function readTable(path = TABLE_PATH) {
  return JSON.parse(readFileSync(path, "utf8"));
}

/**
 * The problems of `table`, one line each: every name a field, a message or a reply uses must be
 * declared, every bound a number or a limit's name, every refusal text's placeholder a limit.
 */
export function tableProblems(table) {
  const problems = [];
  const limits = table.limits ?? {};
  const structures = table.structures ?? {};
  const refusals = table.refusals ?? {};
  for (const [name, limit] of Object.entries(limits)) {
    if (typeof limit.value !== "number") problems.push(`limit ${name}: no value`);
    if (!UNITS.includes(limit.unit)) problems.push(`limit ${name}: unit ${limit.unit} is none of ${UNITS.join(", ")}`);
  }
  for (const [code, refusal] of Object.entries(refusals)) {
    if (!/^[a-z]+(-[a-z]+)*$/.test(code)) problems.push(`refusal ${code}: a code is lower-case words joined by "-"`);
    for (const [, name] of (refusal.text ?? "").matchAll(/\{(\w+)\}/g)) {
      if (!(name in limits)) problems.push(`refusal ${code}: its text names {${name}}, which is no limit`);
    }
  }
  const bound = (where, value) => {
    if (value === undefined || typeof value === "number") return;
    if (!(value in limits)) problems.push(`${where}: the bound ${value} is no limit`);
  };
  const checkField = (where, field) => {
    if (typeof field.kind !== "string") {
      problems.push(`${where}: no kind`);
      return;
    }
    if (!SCALAR_KINDS.includes(field.kind) && !(field.kind in structures)) problems.push(`${where}: the kind ${field.kind} is neither a kind nor a structure`);
    bound(where, field.min);
    bound(where, field.max);
    if (field.kind === "enum" && !(Array.isArray(field.values) && field.values.length > 0)) problems.push(`${where}: an enum without values`);
    if (field.format !== undefined && !FORMATS.includes(field.format)) problems.push(`${where}: the format ${field.format} is none of ${FORMATS.join(", ")}`);
    if (field.kind === "list") {
      if (field.of === undefined) problems.push(`${where}: a list of nothing`);
      else if (typeof field.of === "string") {
        if (!(field.of in structures)) problems.push(`${where}: a list of ${field.of}, which is no structure`);
      } else checkField(`${where}[]`, field.of);
    }
    if (field.spread && !(field.kind in structures)) problems.push(`${where}: only a structure spreads its fields`);
  };
  const checkFields = (where, fields) => {
    for (const [name, field] of Object.entries(fields ?? {})) checkField(`${where}.${name}`, field);
  };
  for (const [name, structure] of Object.entries(structures)) checkFields(`structure ${name}`, structure.fields);
  for (const [channelName, channel] of Object.entries(table.channels ?? {})) {
    bound(`channel ${channelName}`, channel.maxBytes);
    for (const name of channel.bounds ?? []) if (!(name in limits)) problems.push(`channel ${channelName}: it keeps the bound ${name}, which is no limit`);
    const pages = Object.keys(channel.pages ?? {});
    const handlers = Object.keys(channel.handlers ?? {});
    const seen = new Set();
    for (const message of channel.messages ?? []) {
      const where = `${channelName} message ${message.type}`;
      if (seen.has(message.type)) problems.push(`${where}: a second row of this type`);
      seen.add(message.type);
      if (message.from !== "any" && !pages.includes(message.from)) problems.push(`${where}: from ${message.from}, which is neither "any" nor a page of the channel`);
      if (handlers.length > 0 && !handlers.includes(message.handler)) problems.push(`${where}: the handler ${message.handler} is none of the channel's`);
      if (message.reply !== undefined && !(message.reply in (channel.replies ?? {}))) problems.push(`${where}: the reply ${message.reply} is not declared`);
      checkFields(where, message.fields);
    }
    for (const [name, reply] of Object.entries(channel.replies ?? {})) checkFields(`${channelName} reply ${name}`, reply.fields);
    for (const event of channel.events ?? []) checkFields(`${channelName} event ${event.type}`, event.fields);
    for (const request of channel.requests ?? []) checkFields(`${channelName} request ${request.name}`, request.fields);
  }
  return problems;
}

/** The table, checked; throws with every problem when it has any. */
export function loadTable(path = TABLE_PATH) {
  const table = readTable(path);
  const problems = tableProblems(table);
  if (problems.length > 0) throw new Error([`${path instanceof URL ? path.pathname : path} is not a message table:`, ...problems].join("\n  "));
  return table;
}

/** A bound as a number: itself, or the value of the limit it names. */
export function boundValue(table, bound) {
  return typeof bound === "number" ? bound : table.limits[bound].value;
}

/** A refusal's text with each {limit} replaced by its value. */
export function refusalText(table, code) {
  const text = table.refusals[code].text;
  return text === undefined ? undefined : text.replace(/\{(\w+)\}/g, (_all, name) => String(table.limits[name].value));
}
