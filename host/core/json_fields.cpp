/*
 * Turns members of parsed JSON into typed C++ values, checking kind, range, length and form on the
 * way. The read functions take a pointer that may be null, as the lookup of an absent member
 * gives, and treat null like a value of the wrong kind. They return nothing on success and a
 * refusal code otherwise, and write `out` only on success, so what the caller had there survives a
 * refusal. Texts pass through has_format(), which hands the forms that single characters cannot
 * settle to the JSON, day and usage key parsers.
 */
#include "core/json_fields.hpp"

#include <algorithm>
#include <cmath>

#include "core/usage_day.hpp"
#include "core/usage_log.hpp"
#include "core/utf8.hpp"

namespace orvanel {
namespace {

// C0 and DEL are single bytes; C1 (U+0080 to U+009F) is 0xC2 followed by 0x80 to 0x9F. The text
// is UTF-8 already (the reader made it so).
bool is_one_line(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
        // 0xC2 also leads printable characters: C2 A9 (U+00A9) passes, C2 85 (U+0085) fails. In
        // UTF-8 it is never a continuation byte, so it can be looked for at each position without
        // decoding.
        if (byte == 0xc2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9f) {
                return false;
            }
        }
    }
    return true;
}

// An empty text passes plain, hex, digits, code and line, since all_of holds for no characters;
// min_chars in read_text() is what refuses it.
bool has_format(std::string_view text, text_format format) {
    const auto all = [&](auto keep) { return std::ranges::all_of(text, keep); };
    switch (format) {
        case text_format::plain:
            return true;
        case text_format::hex:
            return all([](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
        case text_format::digits:
            return all([](char c) { return c >= '0' && c <= '9'; });
        case text_format::code:
            return all([](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       c == '-' || c == '.';
            });
        case text_format::line:
            return is_one_line(text);
        case text_format::json_object: {
            // The host keeps or writes only what it can read back as an object: never stray text.
            const auto read = parse_json(text);
            // parse_json() also takes a bare 12 or [], so being readable is not enough.
            return read && read->as_object() != nullptr;
        }
        case text_format::day:
            return parse_usage_day(text).has_value();
        case text_format::usage_key:
            return canonical_usage_key(text).has_value();
    }
    // A format without a case above is refused, not let through.
    return false;
}

}  // namespace

const std::string* text_member(const json_value& object, std::string_view key) noexcept {
    const json_value* member = object.member(key);
    return member != nullptr ? member->as_string() : nullptr;
}

const json_value::array* list_of(const json_value* value) noexcept {
    return value != nullptr ? std::get_if<json_value::array>(&value->data) : nullptr;
}

std::optional<refusal_code> read_boolean(const json_value* value, bool& out) {
    const bool* flag = value != nullptr ? value->as_bool() : nullptr;
    if (flag == nullptr) {
        return refusal_code::malformed;
    }
    out = *flag;
    return std::nullopt;
}

// Both bounds are included. 3.0 and 3e0 pass as 3; 2.5 is a number, so it is out of range and not
// malformed.
std::optional<refusal_code> read_whole(const json_value* value, double min, double max,
                                       std::int64_t& out) {
    const double* number = value != nullptr ? value->as_number() : nullptr;
    if (number == nullptr) {
        return refusal_code::malformed;
    }
    // Written so that NaN fails too.
    if (!(*number >= min && *number <= max) || std::trunc(*number) != *number) {
        return refusal_code::out_of_range;
    }
    // The cast is defined only for values that fit 64 bits, so `min` and `max` must lie within
    // that range.
    out = static_cast<std::int64_t>(*number);
    return std::nullopt;
}

std::optional<refusal_code> read_number(const json_value* value, double min, double max,
                                        double& out) {
    const double* number = value != nullptr ? value->as_number() : nullptr;
    if (number == nullptr) {
        return refusal_code::malformed;
    }
    if (!(*number >= min && *number <= max)) {
        return refusal_code::out_of_range;
    }
    out = *number;
    return std::nullopt;
}

// The form is checked before the length, so a text that fails both is malformed.
std::optional<refusal_code> read_text(const json_value* value, const text_rule& rule,
                                      std::string& out) {
    const std::string* text = value != nullptr ? value->as_string() : nullptr;
    if (text == nullptr || !has_format(*text, rule.format)) {
        return refusal_code::malformed;
    }
    // Counted in code points, not bytes: "é" is one towards the limits, though it takes two bytes.
    const std::size_t count = utf8_length(*text);
    if (count > rule.max_chars) {
        return refusal_code::too_long;
    }
    if (count < rule.min_chars) {
        return refusal_code::malformed;
    }
    out = *text;
    return std::nullopt;
}

// The match is exact, case included; with no `values`, every text is refused.
std::optional<refusal_code> read_choice(const json_value* value,
                                        std::span<const std::string_view> values,
                                        std::string& out) {
    const std::string* text = value != nullptr ? value->as_string() : nullptr;
    if (text == nullptr || std::ranges::find(values, *text) == values.end()) {
        return refusal_code::malformed;
    }
    out = *text;
    return std::nullopt;
}

}  // namespace orvanel
