// @ts-check
// How the host's generated code names, types, reads and writes one field of the message table:
// the part of the C++ generator (cpp.mjs) that every structure and message goes through.
import { boundValue, snake, wrapWords } from "./table.mjs";

/** The host's own types a field may be kept as (a row's "host"), and the header of each. */
export const HOST_TYPES = {
  own_hymn: "core/own_hymn.hpp",
  remote_role: "core/remote_devices.hpp",
  "std::uint16_t": "<cstdint>",
};
export const NUMERIC_KINDS = ["whole", "integer", "number", "id", "handle"];

/** `about` as `///` lines of at most 100 columns; nothing without one. */
export function comment(about, indent = "") {
  if (!about) return "";
  return wrapWords(about, 100 - indent.length - 4)
    .map((text) => `${indent}/// ${text}\n`)
    .join("");
}

/** Each line of `text` indented four columns more. */
export function deeper(text) {
  return text.replace(/^(?=.)/gm, "    ");
}

/** The C++ type a limit is kept as, by its unit. */
export function limitType(limit) {
  if (limit.unit === "px") return "double";
  if (limit.unit === "number" || limit.unit === "ms") return "std::int64_t";
  return "std::size_t";
}

/** The field-level half of the generator: bounds, types, readers and writers of one field. */
export class CppFields {
  constructor(table) {
    this.table = table;
    this.page = table.channels.page;
    this.phone = table.channels.phone;
  }

  /** A bound as a C++ expression of the type `as` ("double" or "std::size_t"). */
  bound(value, as) {
    if (typeof value === "number") return as === "double" ? `${value}.0` : `std::size_t{${value}}`;
    const limit = this.table.limits[value];
    const name = `limits::${snake(value)}`;
    return limitType(limit) === as ? name : `static_cast<${as}>(${name})`;
  }

  /** A bound as a person reads it. */
  shown(value) {
    const number = boundValue(this.table, value);
    return number === 9007199254740991 ? "2^53-1" : String(number);
  }

  hostOf(field) {
    if (field.wire) return undefined;
    if (field.host !== undefined) return field.host;
    return this.table.structures[field.kind]?.host;
  }

  /** The C++ type of a field as the host keeps it. */
  type(field) {
    let type;
    const host = this.hostOf(field);
    if (host !== undefined) {
      if (!(host in HOST_TYPES)) throw new Error(`the host type ${host} is not one the generator knows (cpp.mjs, HOST_TYPES)`);
      type = host;
    } else {
      switch (field.kind) {
        case "boolean":
          type = "bool";
          break;
        case "string":
        case "enum":
          type = "std::string";
          break;
        case "whole":
        case "integer":
        case "id":
          type = "std::int64_t";
          break;
        case "handle":
          type = "std::uint64_t";
          break;
        case "number":
          type = "double";
          break;
        case "list":
          type = `std::vector<${typeof field.of === "string" ? snake(field.of) : this.type(field.of)}>`;
          break;
        default:
          type = snake(field.kind);
      }
    }
    return field.nullable || field.optional ? `std::optional<${type}>` : type;
  }

  /** What a field should be, as the refusal's detail says it. */
  wanted(field) {
    let text;
    switch (field.kind) {
      case "boolean":
        text = "a boolean";
        break;
      case "string":
        if (field.format === "json-object") text = "the JSON text of an object";
        else if (field.format === "hex" || field.format === "digits") {
          const digits = field.format === "hex" ? "lower-case hexadecimal digits" : "decimal digits";
          text = field.min === field.max ? `${this.shown(field.max)} ${digits}` : `${digits}`;
        } else if (field.format === "day") text = "a day written 2025-03-09, one that exists";
        else if (field.format === "usage-key") text = '"hino:" and a number, or a UUID';
        else if (field.format === "code") text = `letters, digits, "-" and "." (${this.shown(field.min ?? 0)} to ${this.shown(field.max)})`;
        else if (field.format === "line") text = `one line of text, no control character (${this.shown(field.min ?? 0)} to ${this.shown(field.max)} characters)`;
        else if (field.max !== undefined) text = `a text of at most ${this.shown(field.max)} characters`;
        else if (field.min !== undefined) text = `a text of at least ${this.shown(field.min)} character${this.shown(field.min) === "1" ? "" : "s"}`;
        else text = "a text";
        break;
      case "enum":
        text = `one of ${field.values.map((value) => JSON.stringify(value)).join(", ")}`;
        break;
      case "whole":
        text = `a whole number from ${this.shown(field.min)} to ${this.shown(field.max)}`;
        break;
      case "id":
      case "handle":
        text = "a whole number from 1 to 2^53-1";
        break;
      case "integer":
        text = "a whole number";
        break;
      case "number":
        text = `a number from ${this.shown(field.min)} to ${this.shown(field.max)}`;
        break;
      case "list":
        text = field.max !== undefined ? `a list of at most ${this.shown(field.max)} items` : "a list";
        break;
      default:
        text = "an object";
    }
    return field.nullable ? `null or ${text}` : text;
  }

  /** The structures the host reads: those the messages it reads reach, and theirs. */
  readStructures() {
    const reached = new Set();
    const visit = (field) => {
      const kind = field.kind === "list" ? (typeof field.of === "string" ? field.of : field.of.kind) : field.kind;
      if (field.kind === "list" && typeof field.of !== "string") visit(field.of);
      const structure = this.table.structures[kind];
      if (structure && !reached.has(kind)) {
        reached.add(kind);
        for (const inner of Object.values(structure.fields)) visit(inner);
      }
    };
    for (const message of [...this.page.messages, ...this.phone.messages]) for (const field of Object.values(message.fields ?? {})) visit(field);
    for (const request of this.phone.requests) for (const field of Object.values(request.fields ?? {})) visit(field);
    // Declared before use: a structure after every structure it holds.
    const ordered = [];
    const place = (name) => {
      if (ordered.includes(name)) return;
      for (const field of Object.values(this.table.structures[name].fields)) {
        const kind = field.kind === "list" ? (typeof field.of === "string" ? field.of : field.of.kind) : field.kind;
        if (reached.has(kind)) place(kind);
      }
      ordered.push(name);
    };
    for (const name of Object.keys(this.table.structures)) if (reached.has(name)) place(name);
    return ordered;
  }

  struct(name, about, fields) {
    let out = comment(about);
    out += `struct ${name} {\n`;
    for (const [key, field] of Object.entries(fields ?? {})) {
      out += comment(field.about, "    ");
      const type = this.type(field);
      const initial = field.nullable || field.optional ? "" : { bool: " = false", "std::int64_t": " = 0", "std::uint64_t": " = 0", double: " = 0", "std::uint16_t": " = 0" }[type] ?? "";
      out += `    ${type} ${snake(key)}${initial};\n`;
    }
    out += `${Object.keys(fields ?? {}).length > 0 ? "\n" : ""}    friend bool operator==(const ${name}&, const ${name}&) = default;\n};\n`;
    return out;
  }

  messageName(message) {
    return `${snake(message.type)}_${message.reply === undefined ? "message" : "request"}`;
  }

  /**
   * Statements that read the field in `value` (a `const json_value*`, null when missing) into
   * `target`; `path` is an expression of the field's path, built only when the field fails.
   */
  readField(field, value, target, path, indent) {
    const pad = " ".repeat(indent);
    const fail = (code) => `${pad}    return problem(${code}, ${path}, ${JSON.stringify(this.wanted(field))});\n`;
    if (field.nullable || field.optional) {
      const absent = [field.optional ? `${value} == nullptr` : "", field.nullable ? `(${value} != nullptr && ${value}->is_null())` : ""].filter(Boolean).join(" || ");
      let out = `${pad}if (${absent}) {\n${pad}    ${target}.reset();\n${pad}} else {\n`;
      out += `${pad}    ${target}.emplace();\n`;
      out += this.readField({ ...field, nullable: false, optional: false }, value, `(*${target})`, path, indent + 4);
      return `${out}${pad}}\n`;
    }
    const host = this.hostOf(field);
    const structure = this.table.structures[field.kind];
    if (structure) {
      if (host !== undefined) {
        let out = `${pad}{\n${pad}    ${snake(field.kind)} wire;\n`;
        out += this.readField({ kind: field.kind, wire: true }, value, "wire", path, indent + 4);
        out += `${pad}    if (auto code = host_form(std::move(wire), ${target})) {\n${pad}        return problem(*code, ${path}, ${JSON.stringify(this.wanted(field))});\n${pad}    }\n${pad}}\n`;
        return out;
      }
      let out = `${pad}if (${value} == nullptr || ${value}->as_object() == nullptr) {\n${fail("refusal_code::malformed")}${pad}}\n`;
      out += `${pad}if (auto failed = read(*${value}, ${path}, ${target})) {\n${pad}    return failed;\n${pad}}\n`;
      return out;
    }
    const guard = (call) => `${pad}if (auto code = ${call}) {\n${pad}    return problem(*code, ${path}, ${JSON.stringify(this.wanted(field))});\n${pad}}\n`;
    switch (field.kind) {
      case "boolean":
        return guard(`read_boolean(${value}, ${target})`);
      case "string": {
        const rule = `text_rule{${field.min === undefined ? "0" : this.bound(field.min, "std::size_t")}, ${field.max === undefined ? "no_text_limit" : this.bound(field.max, "std::size_t")}, text_format::${snake(field.format ?? "plain")}}`;
        return guard(`read_text(${value}, ${rule}, ${target})`);
      }
      case "enum": {
        const values = `std::array<std::string_view, ${field.values.length}>{${field.values.map((v) => JSON.stringify(v)).join(", ")}}`;
        if (host === undefined) return guard(`read_choice(${value}, ${values}, ${target})`);
        let out = `${pad}{\n${pad}    std::string word;\n`;
        out += deeper(guard(`read_choice(${value}, ${values}, word)`));
        out += `${pad}    if (auto code = host_form(word, ${target})) {\n${pad}        return problem(*code, ${path}, ${JSON.stringify(this.wanted(field))});\n${pad}    }\n${pad}}\n`;
        return out;
      }
      case "number":
        return guard(`read_number(${value}, ${this.bound(field.min, "double")}, ${this.bound(field.max, "double")}, ${target})`);
      case "whole":
      case "integer":
      case "id":
      case "handle": {
        const [min, max] =
          field.kind === "whole"
            ? [this.bound(field.min, "double"), this.bound(field.max, "double")]
            : field.kind === "integer"
              ? [`-${this.bound("maxSafeInteger", "double")}`, this.bound("maxSafeInteger", "double")]
              : ["1.0", this.bound("maxSafeInteger", "double")];
        const type = this.type(field);
        if (type === "std::int64_t") return guard(`read_whole(${value}, ${min}, ${max}, ${target})`);
        let out = `${pad}{\n${pad}    std::int64_t whole = 0;\n`;
        out += deeper(guard(`read_whole(${value}, ${min}, ${max}, whole)`));
        out += `${pad}    ${target} = static_cast<${type}>(whole);\n${pad}}\n`;
        return out;
      }
      case "list": {
        const item = typeof field.of === "string" ? { kind: field.of } : field.of;
        let out = `${pad}{\n${pad}    const json_value::array* items = list_of(${value});\n`;
        out += `${pad}    if (items == nullptr) {\n${pad}        return problem(refusal_code::malformed, ${path}, ${JSON.stringify(this.wanted(field))});\n${pad}    }\n`;
        if (field.max !== undefined) {
          out += `${pad}    if (items->size() > ${this.bound(field.max, "std::size_t")}) {\n${pad}        return problem(refusal_code::too_long, ${path}, ${JSON.stringify(this.wanted(field))});\n${pad}    }\n`;
        }
        out += `${pad}    ${target}.clear();\n${pad}    ${target}.reserve(items->size());\n`;
        out += `${pad}    for (std::size_t i = 0; i < items->size(); ++i) {\n`;
        out += `${pad}        auto& each = ${target}.emplace_back();\n`;
        out += `${pad}        const json_value* element = &(*items)[i];\n`;
        out += this.readField(item, "element", "each", `item(${path}, i)`, indent + 8);
        out += `${pad}    }\n${pad}}\n`;
        return out;
      }
      default:
        throw new Error(`no reader for the kind ${field.kind}`);
    }
  }

  /** The reader of a structure's (or a message's) fields from the object `value`. */
  reader(name, fields) {
    let out = `field_problem_or read(const json_value& value, std::string_view path, ${name}& out) {\n`;
    for (const [key, field] of Object.entries(fields ?? {})) {
      const target = `out.${snake(key)}`;
      if (field.spread) {
        out += `    if (auto failed = read(value, path, ${target})) {\n        return failed;\n    }\n`;
        continue;
      }
      out += `    {\n        const json_value* field = value.member(${JSON.stringify(key)});\n`;
      out += this.readField(field, "field", target, `join(path, ${JSON.stringify(key)})`, 8);
      out += "    }\n";
    }
    if (Object.keys(fields ?? {}).length === 0) out += "    (void)value;\n    (void)path;\n    (void)out;\n";
    return `${out}    return std::nullopt;\n}\n`;
  }

  /** Statements that write `target` (a field's value as the host keeps it) into `out`. */
  writeValue(field, target, indent) {
    const pad = " ".repeat(indent);
    if (field.nullable || field.optional) {
      let text = `${pad}if (${target}) {\n`;
      text += this.writeValue({ ...field, nullable: false, optional: false }, `(*${target})`, indent + 4);
      text += `${pad}} else {\n${pad}    out.null();\n${pad}}\n`;
      return text;
    }
    if (this.hostOf(field) !== undefined && !NUMERIC_KINDS.includes(field.kind)) return `${pad}write_host_form(out, ${target});\n`;
    if (this.table.structures[field.kind]) return `${pad}write_structure(out, ${target});\n`;
    switch (field.kind) {
      case "boolean":
        return `${pad}out.boolean(${target});\n`;
      case "string":
      case "enum":
        return `${pad}out.string(${target});\n`;
      case "number":
        return `${pad}out.number(${target});\n`;
      case "whole":
      case "integer":
      case "id":
      case "handle":
        return `${pad}out.integer(static_cast<std::int64_t>(${target}));\n`;
      case "list": {
        const item = typeof field.of === "string" ? { kind: field.of } : field.of;
        return `${pad}out.begin_array();\n${pad}for (const auto& each : ${target}) {\n${this.writeValue(item, "each", indent + 4)}${pad}}\n${pad}out.end_array();\n`;
      }
      default:
        throw new Error(`no writer for the kind ${field.kind}`);
    }
  }

  /** The writer of a structure's (or a message's) members into an object being written. */
  membersWriter(name, fields) {
    let text = `void write_members(json_writer& out, const ${name}& value) {\n`;
    for (const [key, field] of Object.entries(fields ?? {})) {
      const target = `value.${snake(key)}`;
      if (field.spread) {
        text += `    write_members(out, ${target});\n`;
      } else if (field.optional && !field.nullable) {
        text += `    if (${target}) {\n        out.key(${JSON.stringify(key)});\n${this.writeValue({ ...field, optional: false }, `(*${target})`, 8)}    }\n`;
      } else {
        text += `    out.key(${JSON.stringify(key)});\n${this.writeValue(field, target, 4)}`;
      }
    }
    if (Object.keys(fields ?? {}).length === 0) text += "    (void)out;\n    (void)value;\n";
    return `${text}}\n`;
  }

}
