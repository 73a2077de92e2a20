// @ts-check
// The host's side of the message table: the limits and refusal codes (protocol/codes.hpp), and
// for each channel the structures and messages the host reads, one reader each, the page
// channel's rows and one handler interface per subsystem with the router over them
// (protocol/messages.hpp, messages.cpp). What the host only writes (replies, events) is built by
// hand with json_writer and held to the table of cases.
import { boundValue, snake } from "./table.mjs";

/** The host's own types a field may be kept as (a row's "host"), and the header of each. */
const HOST_TYPES = {
  own_hymn: "core/own_hymn.hpp",
  remote_role: "core/remote_devices.hpp",
  "std::uint16_t": "<cstdint>",
};
const NUMERIC_KINDS = ["whole", "integer", "number", "id", "handle"];

/** `about` as `///` lines of at most 100 columns; nothing without one. */
function comment(about, indent = "") {
  if (!about) return "";
  const lines = [];
  let line = "";
  for (const word of about.split(/\s+/)) {
    if (line !== "" && indent.length + 4 + line.length + 1 + word.length > 100) {
      lines.push(line);
      line = word;
    } else line = line === "" ? word : `${line} ${word}`;
  }
  lines.push(line);
  return lines.map((text) => `${indent}/// ${text}\n`).join("");
}

/** Each line of `text` indented four columns more. */
function deeper(text) {
  return text.replace(/^(?=.)/gm, "    ");
}

/** The C++ type a limit is kept as, by its unit. */
function limitType(limit) {
  if (limit.unit === "px") return "double";
  if (limit.unit === "number") return "std::int64_t";
  return "std::size_t";
}

class CppGenerator {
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
        } else if (field.format === "code") text = `letters, digits, "-" and "." (${this.shown(field.min ?? 0)} to ${this.shown(field.max)})`;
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

  codes() {
    let out = "#pragma once\n\n// Generated by protocol/generate.mjs from protocol/messages.json: edit the table, not this file.\n\n";
    out += "#include <cstddef>\n#include <cstdint>\n#include <optional>\n#include <string_view>\n\nnamespace orvanel {\n\n";
    out += "/// The table's limits, named once for the host and the page.\nnamespace limits {\n";
    for (const [name, limit] of Object.entries(this.table.limits)) {
      out += comment(`${limit.about} (${limit.unit})`);
      out += `inline constexpr ${limitType(limit)} ${snake(name)} = ${limit.value}${limitType(limit) === "double" ? ".0" : ""};\n`;
    }
    out += "}  // namespace limits\n\n";
    out += "/// Why the host refused a message: the table's refusals, which the page shows by their text.\n";
    out += "enum class refusal_code : std::uint8_t {\n";
    for (const [code, refusal] of Object.entries(this.table.refusals)) out += `${comment(refusal.about, "    ")}    ${snake(code)},\n`;
    out += "};\n\n/// The code as the page reads it (\"too-long\").\nstd::string_view code_name(refusal_code code) noexcept;\n";
    out += "/// The code of that name; nothing for a word that is none.\nstd::optional<refusal_code> refusal_code_named(std::string_view name) noexcept;\n\n}  // namespace orvanel\n";
    return out;
  }

  header() {
    const structures = this.readStructures();
    const includes = new Set(["<array>", "<cstdint>", "<optional>", "<string>", "<string_view>", "<utility>", "<variant>", "<vector>"]);
    const local = new Set(["core/json_fields.hpp", "core/json_reader.hpp", "core/json_writer.hpp", "core/refusal.hpp", "protocol/codes.hpp"]);
    const hostTypes = new Set();
    const note = (field) => {
      const host = this.hostOf(field);
      if (host !== undefined) hostTypes.add(host);
      if (field.kind === "list" && typeof field.of !== "string") note(field.of);
    };
    for (const name of structures) {
      if (this.table.structures[name].host) hostTypes.add(this.table.structures[name].host);
      for (const field of Object.values(this.table.structures[name].fields)) note(field);
    }
    for (const message of [...this.page.messages, ...this.phone.messages]) for (const field of Object.values(message.fields ?? {})) note(field);
    for (const host of hostTypes) {
      const header = HOST_TYPES[host];
      if (header === undefined) throw new Error(`the host type ${host} is not one the generator knows (cpp.mjs, HOST_TYPES)`);
      (header.startsWith("<") ? includes : local).add(header);
    }

    let out = "#pragma once\n\n// Generated by protocol/generate.mjs from protocol/messages.json: edit the table, not this file.\n\n";
    out += [...includes].sort().map((h) => `#include ${h}\n`).join("") + "\n";
    out += [...local].sort().map((h) => `#include "${h}"\n`).join("") + "\nnamespace orvanel {\n\n";

    out += "// --- The structures the host reads ---------------------------------------------------------\n\n";
    for (const name of structures) out += this.struct(snake(name), this.table.structures[name].about, this.table.structures[name].fields) + "\n";

    out += "// The host's own form of a value it keeps as one of its types (the table's \"host\"), written\n// by hand beside that type's other rules: nothing when it takes the value, else why not.\n";
    for (const name of structures) {
      const host = this.table.structures[name].host;
      if (host) out += `std::optional<refusal_code> host_form(${snake(name)}&& read, ${host}& out);\n`;
    }
    const enumHosts = new Set();
    const findEnumHosts = (field) => {
      if (field.kind === "enum" && field.host) enumHosts.add(field.host);
    };
    for (const message of [...this.page.messages, ...this.phone.messages]) for (const field of Object.values(message.fields ?? {})) findEnumHosts(field);
    for (const host of enumHosts) out += `std::optional<refusal_code> host_form(std::string_view word, ${host}& out);\n`;
    for (const name of structures) {
      const host = this.table.structures[name].host;
      if (host) out += `void write_host_form(json_writer& out, const ${host}& value);\n`;
    }
    for (const host of enumHosts) out += `void write_host_form(json_writer& out, ${host} value);\n`;
    out += "\n/// Writes one of the structures above as its JSON object, as a page would send it.\n";
    for (const name of structures) {
      if (!this.table.structures[name].host) out += `void write_structure(json_writer& out, const ${snake(name)}& value);\n`;
    }
    out += "\n/// Reads one of the structures above from a JSON object by the table (a structure with a host form\n/// in that form): nothing when it read it, else the field that failed.\n";
    for (const name of structures) out += `std::optional<field_problem> read_structure(const json_value& value, ${this.table.structures[name].host ?? snake(name)}& out);\n`;

    out += "\n// --- The page channel: what a page posts to the \"orvanel\" handler -----------------------------\n\n";
    for (const message of this.page.messages) out += this.struct(this.messageName(message), message.about, message.fields) + "\n";
    out += "/// Every message a page may post, in the table's order (a row's index is its alternative's).\n";
    out += `using host_message = std::variant<${this.page.messages.map((m) => this.messageName(m)).join(",\n                                  ")}>;\n\n`;

    const pages = Object.keys(this.page.pages);
    out += "/// The kinds of page that post to the host.\nenum class asking_page : std::uint8_t {\n";
    for (const page of pages) out += `${comment(this.page.pages[page], "    ")}    ${snake(page)},\n`;
    out += "};\n\n/// The subsystem that answers a message.\nenum class page_subsystem : std::uint8_t {\n";
    for (const [handler, about] of Object.entries(this.page.handlers)) out += `${comment(about, "    ")}    ${snake(handler)},\n`;
    out += "};\n\n";
    out += "/// A row of the table, as the router reads it.\nstruct page_message_row {\n    std::string_view type;\n";
    out += "    /// The one kind of page that may send it; nothing when any page may.\n    std::optional<asking_page> from;\n";
    out += "    page_subsystem handler;\n    /// The reply reaches the page as its JSON text, which the page parses, rather than as the value.\n";
    out += "    bool replies_as_text;\n    /// Answered once the user has chosen in a dialog, not at once.\n    bool answered_later;\n";
    out += "    /// No reply of its own: the host answers null once it has taken note.\n    bool notification;\n};\n\n";
    out += `inline constexpr std::array<page_message_row, ${this.page.messages.length}> page_message_rows{{\n`;
    for (const message of this.page.messages) {
      const from = message.from === "any" ? "std::nullopt" : `asking_page::${snake(message.from)}`;
      const text = Boolean(this.page.replies[message.reply]?.text);
      out += `    {${JSON.stringify(message.type)}, ${from}, page_subsystem::${snake(message.handler)}, ${text}, ${Boolean(message.later)}, ${message.reply === undefined}},\n`;
    }
    out += "}};\n\n/// The row of a message read.\ninline const page_message_row& row_of(const host_message& message) noexcept {\n";
    out += "    return page_message_rows.at(message.index());\n}\n\n";
    out += "/// A page's message as read, or why it was refused.\nstruct parsed_message {\n    std::optional<host_message> message;\n    refusal error;\n};\n\n";
    out += "/// Reads a page's message from its JSON text by its row: refused when over the channel's bytes,\n";
    out += "/// not an object, of no known type, or with a field that is missing, of the wrong kind or past\n";
    out += "/// its bounds (and a value its host form refuses). Fields a row does not name are ignored.\n";
    out += "parsed_message parse_host_message(std::string_view json);\n\n";
    out += "/// A message as a page would post it, which parse_host_message() reads back as the same message.\n";
    out += "std::string message_json(const host_message& message);\n\n";

    for (const [handler, about] of Object.entries(this.page.handlers)) {
      const name = `${snake(handler)}_handler`;
      out += comment(`${about} One method per message of its rows; \`Call\` is the shell's way back to the asking page, answered once, now or later.`);
      out += `template <typename Call>\nclass ${name} {\n  public:\n    ${name}() = default;\n    ${name}(const ${name}&) = delete;\n    ${name}& operator=(const ${name}&) = delete;\n`;
      out += `    ${name}(${name}&&) = delete;\n    ${name}& operator=(${name}&&) = delete;\n    virtual ~${name}() = default;\n\n`;
      for (const message of this.page.messages.filter((m) => m.handler === handler)) {
        out += comment(message.about, "    ");
        out += `    virtual void handle(const ${this.messageName(message)}& message, Call call) = 0;\n`;
      }
      out += "};\n\n";
    }
    out += "/// The subsystems that answer the pages, one per handler of the table.\ntemplate <typename Call>\nstruct page_handlers {\n";
    for (const handler of Object.keys(this.page.handlers)) out += `    ${snake(handler)}_handler<Call>& ${snake(handler)};\n`;
    out += "};\n\n/// Hands a message read to the subsystem its row names.\ntemplate <typename Call>\n";
    out += "void route(const host_message& message, const page_handlers<Call>& to, Call call) {\n    switch (message.index()) {\n";
    this.page.messages.forEach((message, index) => {
      out += `        case ${index}:\n            to.${snake(message.handler)}.handle(std::get<${index}>(message), std::move(call));\n            return;\n`;
    });
    out += "        default:\n            return;\n    }\n}\n\n";

    out += "// --- The phone channel: what a paired phone's page sends the remote's server --------------------\n\n";
    for (const message of this.phone.messages) out += this.struct(`phone_${snake(message.type)}_message`, message.about, message.fields) + "\n";
    out += `using phone_message = std::variant<${this.phone.messages.map((m) => `phone_${snake(m.type)}_message`).join(", ")}>;\n\n`;
    out += "/// A phone's WebSocket message read by its row; nothing for anything else (a phone is not told why).\n";
    out += "std::optional<phone_message> read_phone_message(std::string_view json);\n\n";
    for (const request of this.phone.requests) {
      const name = `${snake(request.name)}_body`;
      out += this.struct(name, `${request.about} (POST ${request.path})`, request.fields) + "\n";
      out += `/// POST ${request.path}'s body read by its row; nothing for anything else.\nstd::optional<${name}> read_${name}(std::string_view json);\n\n`;
    }
    return `${out}}  // namespace orvanel\n`;
  }

  source() {
    const structures = this.readStructures();
    let out = "// Generated by protocol/generate.mjs from protocol/messages.json: edit the table, not this file.\n";
    out += '#include "protocol/messages.hpp"\n\n#include <algorithm>\n\n#include "core/json_fields.hpp"\n#include "core/json_reader.hpp"\n#include "core/json_writer.hpp"\n\nnamespace orvanel {\nnamespace {\n\n';
    out += "using field_problem_or = std::optional<field_problem>;\n\n";
    out += "field_problem problem(refusal_code code, std::string field, std::string wanted) {\n    return {code, std::move(field), std::move(wanted)};\n}\n\n";
    out += 'std::string join(std::string_view path, std::string_view key) {\n    return path.empty() ? std::string{key} : std::string{path} + "." + std::string{key};\n}\n\n';
    out += 'std::string item(std::string_view path, std::size_t index) {\n    return std::string{path} + "[" + std::to_string(index) + "]";\n}\n\n';
    const all = [
      ...structures.map((name) => [snake(name), this.table.structures[name].fields]),
      ...this.page.messages.map((m) => [this.messageName(m), m.fields]),
      ...this.phone.messages.map((m) => [`phone_${snake(m.type)}_message`, m.fields]),
      ...this.phone.requests.map((r) => [`${snake(r.name)}_body`, r.fields]),
    ];
    for (const [name] of all) out += `field_problem_or read(const json_value& value, std::string_view path, ${name}& out);\n`;
    out += "\n";
    for (const [name, fields] of all) out += this.reader(name, fields) + "\n";
    // A structure kept in a host form is written by that form's writer.
    // Only a page's messages are written back (for the tests and the fuzz targets' round trips).
    const written = [
      ...structures.filter((name) => !this.table.structures[name].host).map((name) => [snake(name), this.table.structures[name].fields]),
      ...this.page.messages.map((m) => [this.messageName(m), m.fields]),
    ];
    for (const [name] of written) out += `void write_members(json_writer& out, const ${name}& value);\n`;
    out += "\n";
    for (const [name, fields] of written) out += this.membersWriter(name, fields) + "\n";
    out += "/// The object of a channel's message, or why not.\n";
    out += "std::optional<json_value> message_object(std::string_view json, std::size_t max_bytes, refusal& why) {\n";
    out += "    if (json.size() > max_bytes) {\n        why = {{}, refusal_code::message_too_large, {}};\n        return std::nullopt;\n    }\n";
    out += "    auto value = parse_json(json);\n    if (!value || value->as_object() == nullptr) {\n        why = {{}, refusal_code::not_an_object, {}};\n        return std::nullopt;\n    }\n    return value;\n}\n\n";
    out += "parsed_message refused(std::string type, const field_problem& failed) {\n";
    out += '    return {std::nullopt, {std::move(type), failed.code, failed.field + ": " + failed.wanted}};\n}\n\n';
    out += "template <typename message_type>\nparsed_message page_message(const json_value& value, const std::string& type) {\n";
    out += "    message_type message;\n    if (auto failed = read(value, {}, message)) {\n        return refused(type, *failed);\n    }\n";
    out += "    return {host_message{std::move(message)}, {}};\n}\n\n";
    out += "template <typename body_type>\nstd::optional<body_type> phone_body(std::string_view json) {\n    refusal why;\n";
    out += `    const auto value = message_object(json, ${this.bound(this.phone.maxBytes, "std::size_t")}, why);\n`;
    out += "    body_type body;\n    if (!value || read(*value, {}, body)) {\n        return std::nullopt;\n    }\n    return body;\n}\n\n";
    out += "}  // namespace\n\n";

    for (const name of structures) {
      const host = this.table.structures[name].host;
      out += `std::optional<field_problem> read_structure(const json_value& value, ${host ?? snake(name)}& out) {\n`;
      out += `    if (value.as_object() == nullptr) {\n        return problem(refusal_code::malformed, {}, "an object");\n    }\n`;
      if (host) {
        out += `    ${snake(name)} read_value;\n    if (auto failed = read(value, {}, read_value)) {\n        return failed;\n    }\n`;
        out += `    if (auto code = host_form(std::move(read_value), out)) {\n        return problem(*code, {}, ${JSON.stringify(`a ${name}`)});\n    }\n    return std::nullopt;\n}\n\n`;
      } else out += "    return read(value, {}, out);\n}\n\n";
    }
    for (const name of structures) {
      if (this.table.structures[name].host) continue;
      out += `void write_structure(json_writer& out, const ${snake(name)}& value) {\n    out.begin_object();\n    write_members(out, value);\n    out.end_object();\n}\n\n`;
    }
    out += "std::string message_json(const host_message& message) {\n    json_writer out;\n    out.begin_object();\n    switch (message.index()) {\n";
    this.page.messages.forEach((message, index) => {
      out += `        case ${index}:\n            out.key("type").string(${JSON.stringify(message.type)});\n            write_members(out, std::get<${index}>(message));\n            break;\n`;
    });
    out += "        default:\n            break;\n    }\n    return out.end_object().take();\n}\n\n";
    const codes = Object.keys(this.table.refusals);
    out += `std::string_view code_name(refusal_code code) noexcept {\n    constexpr std::array<std::string_view, ${codes.length}> names{${codes.map((c) => JSON.stringify(c)).join(", ")}};\n`;
    out += "    return names.at(static_cast<std::size_t>(code));\n}\n\n";
    out += `std::optional<refusal_code> refusal_code_named(std::string_view name) noexcept {\n    for (std::size_t i = 0; i < ${codes.length}; ++i) {\n`;
    out += "        const auto code = static_cast<refusal_code>(i);\n        if (code_name(code) == name) {\n            return code;\n        }\n    }\n    return std::nullopt;\n}\n\n";

    out += "parsed_message parse_host_message(std::string_view json) {\n    refusal why;\n";
    out += `    const auto value = message_object(json, ${this.bound(this.page.maxBytes, "std::size_t")}, why);\n`;
    out += "    if (!value) {\n        return {std::nullopt, std::move(why)};\n    }\n";
    out += '    const json_value* type_value = value->member("type");\n    const std::string* type = type_value != nullptr ? type_value->as_string() : nullptr;\n';
    out += "    if (type == nullptr) {\n        return {std::nullopt, {{}, refusal_code::no_type, {}}};\n    }\n";
    out += "    const auto* row = std::find_if(page_message_rows.begin(), page_message_rows.end(),\n                                   [&](const page_message_row& r) { return r.type == *type; });\n";
    out += "    switch (row - page_message_rows.begin()) {\n";
    this.page.messages.forEach((message, index) => {
      out += `        case ${index}:\n            return page_message<${this.messageName(message)}>(*value, *type);\n`;
    });
    out += "        default:\n            return {std::nullopt, {{}, refusal_code::unknown_type, json_string(*type)}};\n    }\n}\n\n";

    out += "std::optional<phone_message> read_phone_message(std::string_view json) {\n    refusal why;\n";
    out += `    const auto value = message_object(json, ${this.bound(this.phone.maxBytes, "std::size_t")}, why);\n`;
    out += '    const json_value* type_value = value ? value->member("type") : nullptr;\n    const std::string* type = type_value != nullptr ? type_value->as_string() : nullptr;\n';
    out += "    if (type == nullptr) {\n        return std::nullopt;\n    }\n";
    for (const message of this.phone.messages) {
      const name = `phone_${snake(message.type)}_message`;
      out += `    if (*type == ${JSON.stringify(message.type)}) {\n        ${name} message;\n        if (read(*value, {}, message)) {\n            return std::nullopt;\n        }\n        return phone_message{std::move(message)};\n    }\n`;
    }
    out += "    return std::nullopt;\n}\n\n";
    for (const request of this.phone.requests) {
      const name = `${snake(request.name)}_body`;
      out += `std::optional<${name}> read_${name}(std::string_view json) {\n    return phone_body<${name}>(json);\n}\n\n`;
    }
    return `${out}}  // namespace orvanel\n`;
  }
}

/** The generated files, by their path under the output folder. */
export function cppFiles(table) {
  const generator = new CppGenerator(table);
  return {
    "include/protocol/codes.hpp": generator.codes(),
    "include/protocol/messages.hpp": generator.header(),
    "messages.cpp": generator.source(),
  };
}
