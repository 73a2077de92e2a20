/**
 * The browser tests' fake host reading a page's message as the host does: by its row of the
 * message table (protocol/messages.json), field by field within the table's bounds, then the
 * host's own form of a hymn, and who may ask. It runs in the page as part of the fake host's init
 * script (fake-host.ts), so `messageReader` holds everything it uses: the table comes as its
 * argument.
 */
import { loadTable } from "../../protocol/table.mjs";
import type { MessageTable } from "../../protocol/table-form";
import type { LiveState, OwnHymn, RemoteLive, RemoteOrderEntry, RemoteRole, StreamLook } from "../../ui/host/bridge";

/** A message as the host reads it: its type and the fields it uses. */
export interface HostMessage {
  type: string;
  monitor?: string;
  state?: LiveState;
  handle?: number | null;
  trash?: number;
  hymn?: OwnHymn;
  what?: "files" | "folder";
  text?: string;
  enabled?: boolean;
  port?: number;
  role?: RemoteRole;
  device?: string;
  live?: RemoteLive | null;
  order?: RemoteOrderEntry[];
  place?: StreamLook["place"];
  band?: number;
  backdrop?: boolean;
  mark?: boolean;
}

/** A message as the host reads it, or why it was refused: the table's code and the error's text. */
export type HostRead = { message: HostMessage } | { code: string; error: string };

/** Who posts: the kinds of page of the table's page channel. */
export type AskingPage = "main-window" | "audience";

/** What the fake host reads of the message table: the page channel's rows, the structures and the limits. */
export interface TableForPage {
  readonly limits: Readonly<Record<string, number>>;
  readonly structures: MessageTable["structures"];
  readonly messages: MessageTable["channels"]["page"]["messages"];
  readonly maxBytes: number | string;
}

/** What the fake host needs of the table, as the init script's argument. */
export function tableForPage(table: MessageTable = loadTable()): TableForPage {
  return {
    limits: Object.fromEntries(Object.entries(table.limits).map(([name, limit]) => [name, limit.value])),
    structures: table.structures,
    messages: table.channels.page.messages,
    maxBytes: table.channels.page.maxBytes,
  };
}

/** The refusal's code and the text the host gives the page for it: "save-hymn: too-long (hymn.title)". */
export function refusalRead(type: string, code: string, detail = ""): { code: string; error: string } {
  return { code, error: `${type ? `${type}: ` : ""}${code}${detail ? ` (${detail})` : ""}` };
}

/** The reader of the page's messages by `table`, as the init script makes it. */
export function messageReader(table: TableForPage, refusal: typeof refusalRead): (posted: unknown, from: AskingPage) => HostRead {
  // The host's reading of a message by its row. It gets the web engine's JSON of the posted value
  // (so NaN, Infinity and undefined arrive as null or not at all), reads at most 64 levels of
  // nesting, and rebuilds what it relays from the fields the row names only.
  const isObject = (item: unknown): item is Record<string, unknown> => typeof item === "object" && item !== null && !Array.isArray(item);
  const bound = (value: number | string | undefined, otherwise: number) =>
    value === undefined ? otherwise : typeof value === "number" ? value : table.limits[value]!;
  const characters = (text: string) => [...text].length;
  const FORMATS: Record<string, (text: string) => boolean> = {
    hex: (text) => /^[0-9a-f]*$/.test(text),
    digits: (text) => /^[0-9]*$/.test(text),
    code: (text) => /^[0-9A-Za-z.-]*$/.test(text),
    "json-object": (text) => {
      try {
        return isObject(JSON.parse(text));
      } catch {
        return false;
      }
    },
    // As parse_usage_day() and canonical_usage_key() read them.
    day: (text) => {
      const [, year, month, day] = (/^(\d{4})-(\d{2})-(\d{2})$/.exec(text) ?? []).map(Number);
      if (!year || !month || !day) return false;
      const date = new Date(0);
      date.setUTCFullYear(year, month - 1, day);
      return date.getUTCFullYear() === year && date.getUTCMonth() === month - 1 && date.getUTCDate() === day;
    },
    "usage-key": (text) => /^hino:[1-9][0-9]{0,5}$/.test(text) || /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i.test(text),
  };
  type Field = TableForPage["structures"][string]["fields"][string];
  type Read = { value: unknown } | { code: string; field: string };
  const join = (path: string, key: string) => (path === "" ? key : `${path}.${key}`);
  const readFields = (fields: Readonly<Record<string, Field>>, value: Record<string, unknown>, path: string): Read => {
    const out: Record<string, unknown> = {};
    for (const [key, field] of Object.entries(fields)) {
      const read = field.spread ? readFields(table.structures[field.kind]!.fields, value, path) : readField(field, value[key], join(path, key));
      if ("code" in read) return read;
      if (field.spread) Object.assign(out, read.value);
      else if (read.value !== undefined) out[key] = read.value;
    }
    return { value: out };
  };
  const readField = (field: Field, value: unknown, path: string): Read => {
    const fail = (code: string): Read => ({ code, field: path });
    if (field.nullable && value === null) return { value: null };
    if (field.optional && value === undefined) return { value: undefined };
    const structure = table.structures[field.kind];
    if (structure) {
      if (!isObject(value)) return fail("malformed");
      const read = readFields(structure.fields, value, path);
      const form = structure.host ? HOST_FORMS[field.kind] : undefined;
      return form && "value" in read ? form(read.value as OwnHymn) : read;
    }
    switch (field.kind) {
      case "boolean":
        return typeof value === "boolean" ? { value } : fail("malformed");
      case "enum":
        return field.values!.includes(value as string) ? { value } : fail("malformed");
      case "string": {
        if (typeof value !== "string" || !(FORMATS[field.format ?? ""] ?? (() => true))(value)) return fail("malformed");
        if (characters(value) > bound(field.max, Infinity)) return fail("too-long");
        return characters(value) < bound(field.min, 0) ? fail("malformed") : { value };
      }
      case "number":
      case "whole":
      case "integer":
      case "id":
      case "handle": {
        if (typeof value !== "number") return fail("malformed");
        const whole = field.kind !== "number";
        const [min, max] =
          field.kind === "id" || field.kind === "handle"
            ? [1, table.limits.maxSafeInteger!]
            : field.kind === "integer"
              ? [-table.limits.maxSafeInteger!, table.limits.maxSafeInteger!]
              : [bound(field.min, -Infinity), bound(field.max, Infinity)];
        return value >= min && value <= max && (!whole || Number.isInteger(value)) ? { value } : fail("out-of-range");
      }
      case "list": {
        if (!Array.isArray(value)) return fail("malformed");
        if (value.length > bound(field.max, Infinity)) return fail("too-long");
        const item: Field = typeof field.of === "string" ? { kind: field.of } : field.of!;
        const out: unknown[] = [];
        for (const [i, each] of value.entries()) {
          const read = readField(item, each, `${path}[${i}]`);
          if ("code" in read) return read;
          out.push(read.value);
        }
        return { value: out };
      }
      default:
        return fail("malformed");
    }
  };

  // The host's own form of a hymn, as host_form() makes it: every part named after the names
  // taken, the order read, nothing hymn_problem() refuses.
  const KINDS: Record<string, string> = { verse: "v", chorus: "c", bridge: "b", "pre-chorus": "p", ending: "e" };
  // A part's name as OpenLyrics has it: "v" and a number, or "c", "b", "p", "e" alone or with a
  // number to 99; either with one more small letter.
  const partName = (name: string): string | null => {
    const m = /^([vcbpe])([1-9][0-9]*)?[a-z]?$/.exec(name);
    if (!m) return null;
    const digits = m[2]?.length ?? 0;
    return (m[1] === "v" ? digits >= 1 && digits <= 3 : digits <= 2) ? m[1]! : null;
  };
  // One line of text an XML file can hold: no control character but a tab, no line break.
  const oneLine = (text: string) => [...text].every((c) => (c >= " " || c === "\t") && c !== "\ufffe" && c !== "\uffff");
  const blank = (text: string) => /^[ \t]*$/.test(text);
  const HOST_FORMS: Record<string, (value: OwnHymn) => Read> = {
    "page-hymn": (hymn) => {
      const fail = (code: string): Read => ({ code, field: "hymn" });
      const read = hymn.parts.map((part) => ({ kind: part.kind, name: part.name, lines: [...part.lines] }));
      if (read.some((part) => part.name !== "" && part.name.charAt(0) !== KINDS[part.kind])) return fail("part-name");
      const given = read.filter((part) => part.name !== "").map((part) => part.name);
      const taken = new Set(given);
      if (taken.size !== given.length) return fail("part-repeated");
      // The host names a new part after the names taken: the next verse number, or the letter
      // alone, then with 2, 3 ...
      for (const part of read.filter((part) => part.name === "")) {
        const letter = KINDS[part.kind]!;
        let n = letter === "v" ? 1 : 0;
        const named = () => (n === 0 ? letter : `${letter}${n}`);
        while (taken.has(named())) n = n === 0 ? 2 : n + 1;
        part.name = named();
        taken.add(part.name);
      }
      let canonical = "";
      if (hymn.identity !== "") {
        if (!/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i.test(hymn.identity)) return fail("identity");
        canonical = hymn.identity.toLowerCase();
      }
      const words = hymn.order.split(/[ ,\t]+/).filter((word) => word !== "").map((word) => word.replace(/[A-Z]/g, (c) => c.toLowerCase()));
      if (!words.every((word) => partName(word) !== null)) return fail("order");
      const texts = [hymn.title, ...hymn.otherTitles, hymn.code, hymn.reference, hymn.copyright, hymn.ccli, ...hymn.authors, ...read.flatMap((part) => part.lines)];
      if (!texts.every(oneLine)) return fail("text");
      if (blank(hymn.title)) return fail("title");
      if (hymn.otherTitles.some(blank) || hymn.authors.some(blank)) return fail("empty");
      if (read.length === 0) return fail("parts");
      if (read.some((part) => partName(part.name) !== KINDS[part.kind])) return fail("part-name");
      if (!words.every((word) => taken.has(word))) return fail("order");
      if (hymn.ccli !== "" && !/^[1-9][0-9]{0,11}$/.test(hymn.ccli)) return fail("ccli");
      return {
        value: {
          ...hymn,
          identity: canonical,
          parts: read,
          order: words.map((word) => word.charAt(0).toUpperCase() + word.slice(1)).join(" "),
        },
      };
    },
  };

  const read = (posted: unknown, from: AskingPage): HostRead => {
    const text = JSON.stringify(posted) as string | undefined;
    if (text === undefined) return refusal("", "not-an-object");
    if (new TextEncoder().encode(text).length > bound(table.maxBytes, Infinity)) return refusal("", "message-too-large");
    // The host reads a lone surrogate of the text as U+FFFD.
    const value = JSON.parse(text, (_key, item: unknown) => (typeof item === "string" ? item.replace(/[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g, "\ufffd") : item)) as unknown;
    const nested = (item: unknown, depth: number): boolean =>
      depth <= 64 && (typeof item !== "object" || item === null || Object.values(item).every((inner) => nested(inner, depth + 1)));
    if (!nested(value, 0) || !isObject(value)) return refusal("", "not-an-object");
    const { type } = value;
    if (typeof type !== "string") return refusal("", "no-type");
    const row = table.messages.find((message) => message.type === type);
    if (!row) return refusal("", "unknown-type", JSON.stringify(type));
    const fields = readFields(row.fields ?? {}, value, "");
    if ("code" in fields) return refusal(type, fields.code, fields.field);
    if (row.from !== "any" && row.from !== from) {
      return refusal(type, "wrong-page", row.from === "audience" ? "only the audience page may ask" : "only a main window's page may ask");
    }
    return { message: { type, ...(fields.value as object) } };
  };
  return read;
}
