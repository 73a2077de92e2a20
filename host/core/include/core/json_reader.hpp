#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvanel {

/// A parsed JSON value. Objects keep the last of repeated keys, as JavaScript does.
struct json_value {
    using array = std::vector<json_value>;
    using object = std::map<std::string, json_value, std::less<>>;

    std::variant<std::nullptr_t, bool, double, std::string, array, object> data;

    [[nodiscard]] const object* as_object() const noexcept { return std::get_if<object>(&data); }
    [[nodiscard]] const std::string* as_string() const noexcept {
        return std::get_if<std::string>(&data);
    }
    [[nodiscard]] const double* as_number() const noexcept { return std::get_if<double>(&data); }
    [[nodiscard]] const bool* as_bool() const noexcept { return std::get_if<bool>(&data); }
    [[nodiscard]] bool is_null() const noexcept {
        return std::holds_alternative<std::nullptr_t>(data);
    }
    /// The member `key` of an object; nullptr for a missing member or a value that is no object.
    [[nodiscard]] const json_value* member(std::string_view key) const noexcept;
};

/// Parses one JSON text (RFC 8259), nesting at most 64 deep; nothing when it is not valid JSON.
std::optional<json_value> parse_json(std::string_view text);

}  // namespace orvanel
