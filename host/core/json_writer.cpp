/*
 * Writes JSON text into one growing string, with helpers that quote strings, format numbers and
 * escape the characters of finished JSON beyond U+00FF. Values and keys pass through next_value(),
 * which places the commas from two pieces of state: a flag for each open container, and whether a
 * key was just written. Nesting is not checked, so the caller must pair each begin with its end
 * and write a key before each value in an object. take() hands over the text and resets the
 * writer.
 */
#include "core/json_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <utility>

#include "core/utf8.hpp"

namespace orvanel {

std::string json_string(std::string_view value) {
    // JSON is UTF-8 text: bytes that are not (a file name from a Latin-1 archive) are replaced,
    // so that one such name cannot make a page refuse a whole reply.
    const std::string replaced = is_utf8(value) ? std::string{} : to_utf8_lossy(value);
    // An empty `replaced` means `value` was well-formed: bytes that are not give at least one
    // U+FFFD. `text` only views one of the two, so `replaced` has to stay alive through the loop.
    const std::string_view text = replaced.empty() ? value : std::string_view{replaced};
    constexpr std::string_view hex = "0123456789abcdef";
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += hex[byte >> 4U];
                    out += hex[byte & 0xFU];
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string json_latin1(std::string_view json) {
    constexpr std::string_view hex = "0123456789abcdef";
    // U+0100 is C4 80 in UTF-8: every byte below C4 (ASCII, continuation bytes, Latin-1's two
    // lead bytes) stays as it is, and only from such a byte on is a character decoded.
    constexpr unsigned char first_beyond = 0xC4;
    std::string out;
    out.reserve(json.size());
    const auto escape = [&](unsigned unit) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += hex[(unit >> static_cast<unsigned>(shift)) & 0xFU];
        }
    };
    while (!json.empty()) {
        const auto run = static_cast<std::size_t>(
            std::find_if(json.begin(), json.end(),
                         [](char c) { return static_cast<unsigned char>(c) >= first_beyond; }) -
            json.begin());
        out.append(json.substr(0, run));
        json.remove_prefix(run);
        if (json.empty()) {
            break;
        }
        const utf8_step next = decode_utf8(json);
        // At least one byte is dropped each round, so the loop ends whatever the decoder reports.
        const std::size_t length = std::max<std::size_t>(next.length, 1);
        if (!next.valid) {
            out.append(json.substr(0, length));
        } else if (next.code <= 0xFFFF) {
            escape(next.code);
        } else {
            const auto code = next.code - 0x10000;
            escape(0xD800 + (code >> 10U));
            escape(0xDC00 + (code & 0x3FFU));
        }
        json.remove_prefix(length);
    }
    return out;
}

std::string json_number(double value) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc{}) {
        return "0";
    }
    return {buffer.data(), end};
}

// Must run before each key or value is written. In {"a":1,"b":2} the key "a" finds the flag false
// and sets it, 1 follows its key and needs no comma, and "b" finds the flag true and gets one.
void json_writer::next_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!filled_.empty()) {
        if (filled_.back()) {
            out_ += ',';
        }
        filled_.back() = true;
    }
}

json_writer& json_writer::begin_object() {
    next_value();
    out_ += '{';
    // Pushed only after next_value() has marked the enclosing container; the other way round, the
    // new object's first key would get a comma.
    filled_.push_back(false);
    return *this;
}

json_writer& json_writer::end_object() {
    out_ += '}';
    // Needs a matching begin, as pop_back() on an empty list is undefined. The enclosing
    // container's flag shows again and is already set, so a sibling gets its comma.
    filled_.pop_back();
    return *this;
}

json_writer& json_writer::begin_array() {
    next_value();
    out_ += '[';
    filled_.push_back(false);
    return *this;
}

json_writer& json_writer::end_array() {
    out_ += ']';
    filled_.pop_back();
    return *this;
}

json_writer& json_writer::key(std::string_view name) {
    next_value();
    out_ += json_string(name);
    out_ += ':';
    after_key_ = true;
    return *this;
}

json_writer& json_writer::string(std::string_view text) {
    next_value();
    out_ += json_string(text);
    return *this;
}

json_writer& json_writer::number(double value) {
    next_value();
    out_ += json_number(value);
    return *this;
}

// Does not go through double, which cannot hold every integer past 2^53: 9007199254740993 keeps
// its last digit.
json_writer& json_writer::integer(std::int64_t value) {
    next_value();
    out_ += std::to_string(value);
    return *this;
}

json_writer& json_writer::boolean(bool value) {
    next_value();
    out_ += value ? "true" : "false";
    return *this;
}

json_writer& json_writer::null() {
    next_value();
    out_ += "null";
    return *this;
}

// `json` goes in unchecked and counts as one value, so it must be exactly one complete JSON value.
json_writer& json_writer::raw(std::string_view json) {
    next_value();
    out_ += json;
    return *this;
}

json_writer& json_writer::strings(const std::vector<std::string>& texts) {
    begin_array();
    for (const auto& text : texts) {
        string(text);
    }
    return end_array();
}

json_writer& json_writer::string_member(std::string_view name, std::string_view text) {
    return key(name).string(text);
}

json_writer& json_writer::integer_member(std::string_view name, std::int64_t value) {
    return key(name).integer(value);
}

json_writer& json_writer::number_member(std::string_view name, double value) {
    return key(name).number(value);
}

json_writer& json_writer::boolean_member(std::string_view name, bool value) {
    return key(name).boolean(value);
}

json_writer& json_writer::strings_member(std::string_view name,
                                         const std::vector<std::string>& texts) {
    return key(name).strings(texts);
}

// Containers still open are not closed, so each end must come first. std::exchange leaves `out_`
// empty for certain, which a plain move does not promise.
std::string json_writer::take() {
    filled_.clear();
    after_key_ = false;
    return std::exchange(out_, {});
}

}  // namespace orvanel
