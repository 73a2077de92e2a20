#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvanel {

/// `value` as a JSON string literal, quotes included: control characters escaped, everything
/// else (UTF-8 included) as it is, but bytes that are not UTF-8, each run replaced by U+FFFD.
std::string json_string(std::string_view value);

/// The JSON text `json` with every character beyond U+00FF written as a \u escape (a pair of them
/// past U+FFFF), and nothing else changed. A web view keeps a text of Latin-1 characters in one
/// byte each and one with a single character beyond in two: a list of thousands of hymns whose
/// words hold an en dash here and there arrives half the size, and so do the texts parsed from it.
std::string json_latin1(std::string_view json);

/// `value` as JSON writes it: the shortest text that reads back as the same double, as
/// JavaScript writes it ("38", "46.5"); "0" for a value JSON cannot hold.
std::string json_number(double value);

/// Builds one compact JSON text, members in the order they are written. Every text the host
/// sends a page or a phone, and every file it keeps, is written through it or json_string().
///
///   json_writer out;
///   out.begin_object().boolean_member("opened", true).end_object();
///   out.take();  // {"opened":true}
class json_writer {
  public:
    json_writer& begin_object();
    json_writer& end_object();
    json_writer& begin_array();
    json_writer& end_array();
    /// The next member's name, inside an object.
    json_writer& key(std::string_view name);
    json_writer& string(std::string_view text);
    json_writer& number(double value);
    json_writer& integer(std::int64_t value);
    json_writer& boolean(bool value);
    json_writer& null();
    /// A value that is JSON text already (one the host built), as it is.
    json_writer& raw(std::string_view json);
    /// A list of texts.
    json_writer& strings(const std::vector<std::string>& texts);

    // A member of an object: its name, then its value.
    json_writer& string_member(std::string_view name, std::string_view text);
    json_writer& integer_member(std::string_view name, std::int64_t value);
    json_writer& number_member(std::string_view name, double value);
    json_writer& boolean_member(std::string_view name, bool value);
    json_writer& strings_member(std::string_view name, const std::vector<std::string>& texts);

    /// The text built; the writer is empty afterwards.
    std::string take();

  private:
    std::string out_;
    /// Per open object or array: whether it has a member yet.
    std::vector<bool> filled_;
    bool after_key_ = false;

    void next_value();
};

}  // namespace orvanel
