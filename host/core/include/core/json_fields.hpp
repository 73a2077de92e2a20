#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json_reader.hpp"
#include "protocol/codes.hpp"

namespace orvanel {

// Reading one field of a JSON object, each kind in one place: the message table's generated
// readers call these for every field they check, and the host's files (remote.json,
// devices.json) read their members through them too. Each takes the member as found (nullptr
// when missing) and gives nothing when it read the value, else the refusal's code: malformed
// (missing, of the wrong kind, not one of its values or of its format), out-of-range (a number
// outside its bounds, or not whole) or too-long (a text over its characters).

/// A field that could not be read: the code, the field's path ("state.index") and what it
/// should have been ("a whole number from 0 to 999").
struct field_problem {
    refusal_code code = refusal_code::malformed;
    std::string field;
    std::string wanted;
};

/// What a string field's characters must be.
enum class text_format : std::uint8_t {
    plain,
    /// Lower-case hexadecimal digits.
    hex,
    /// Decimal digits.
    digits,
    /// Letters, digits, "-" and ".": a hymn's number or code.
    code,
    /// One line of text: no control character (C0, DEL or C1), so no line break.
    line,
    /// The JSON text of an object.
    json_object,
    /// A calendar day that exists, "2025-03-09" (parse_usage_day()).
    day,
    /// A hymn as the usage log names it, "hino:12" or a UUID (canonical_usage_key()).
    usage_key,
};

inline constexpr std::size_t no_text_limit = std::numeric_limits<std::size_t>::max();

/// A string field's bounds, in characters (code points), and its format.
struct text_rule {
    std::size_t min_chars = 0;
    std::size_t max_chars = no_text_limit;
    text_format format = text_format::plain;
};

/// The member `key` when it is a string; nullptr otherwise.
const std::string* text_member(const json_value& object, std::string_view key) noexcept;
/// `value` when it is a list; nullptr otherwise.
const json_value::array* list_of(const json_value* value) noexcept;

std::optional<refusal_code> read_boolean(const json_value* value, bool& out);
/// A whole number from `min` to `max` (NaN and fractions refused).
std::optional<refusal_code> read_whole(const json_value* value, double min, double max,
                                       std::int64_t& out);
/// A finite number from `min` to `max`.
std::optional<refusal_code> read_number(const json_value* value, double min, double max,
                                        double& out);
std::optional<refusal_code> read_text(const json_value* value, const text_rule& rule,
                                      std::string& out);
/// A string that is one of `values`, exactly.
std::optional<refusal_code> read_choice(const json_value* value,
                                        std::span<const std::string_view> values, std::string& out);

}  // namespace orvanel
