#include "core/json_reader.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "core/utf8.hpp"

namespace orvanel {
namespace {

constexpr int max_depth = 64;

class reader {
  public:
    explicit reader(std::string_view text) noexcept : text_{text} {}

    std::optional<json_value> document() {
        auto value = parse_value(0);
        skip_space();
        if (!value || pos_ != text_.size()) {
            return std::nullopt;
        }
        return value;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;

    [[nodiscard]] bool at_end() const noexcept { return pos_ >= text_.size(); }
    [[nodiscard]] char peek() const noexcept { return at_end() ? '\0' : text_[pos_]; }

    void skip_space() noexcept {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            ++pos_;
        }
    }

    bool take(char c) noexcept {
        skip_space();
        if (peek() != c) {
            return false;
        }
        ++pos_;
        return true;
    }

    bool take_word(std::string_view word) noexcept {
        if (text_.substr(pos_, word.size()) != word) {
            return false;
        }
        pos_ += word.size();
        return true;
    }

    // Recursive by nature; the depth limit bounds the stack.
    // NOLINTNEXTLINE(misc-no-recursion)
    std::optional<json_value> parse_value(int depth) {
        if (depth > max_depth) {
            return std::nullopt;
        }
        skip_space();
        switch (peek()) {
            case '{':
                return parse_object(depth);
            case '[':
                return parse_array(depth);
            case '"': {
                auto text = parse_string();
                if (!text) {
                    return std::nullopt;
                }
                return json_value{std::move(*text)};
            }
            case 't':
                return take_word("true") ? std::optional{json_value{true}} : std::nullopt;
            case 'f':
                return take_word("false") ? std::optional{json_value{false}} : std::nullopt;
            case 'n':
                return take_word("null") ? std::optional{json_value{nullptr}} : std::nullopt;
            default:
                return parse_number();
        }
    }

    // NOLINTNEXTLINE(misc-no-recursion)
    std::optional<json_value> parse_object(int depth) {
        ++pos_;
        json_value::object members;
        if (take('}')) {
            return json_value{std::move(members)};
        }
        do {
            skip_space();
            if (peek() != '"') {
                return std::nullopt;
            }
            auto key = parse_string();
            if (!key || !take(':')) {
                return std::nullopt;
            }
            auto value = parse_value(depth + 1);
            if (!value) {
                return std::nullopt;
            }
            members.insert_or_assign(std::move(*key), std::move(*value));
        } while (take(','));
        if (!take('}')) {
            return std::nullopt;
        }
        return json_value{std::move(members)};
    }

    // NOLINTNEXTLINE(misc-no-recursion)
    std::optional<json_value> parse_array(int depth) {
        ++pos_;
        json_value::array items;
        if (take(']')) {
            return json_value{std::move(items)};
        }
        do {
            auto value = parse_value(depth + 1);
            if (!value) {
                return std::nullopt;
            }
            items.push_back(std::move(*value));
        } while (take(','));
        if (!take(']')) {
            return std::nullopt;
        }
        return json_value{std::move(items)};
    }

    std::optional<json_value> parse_number() {
        // JSON's grammar is stricter than from_chars: no leading "+", no leading zeros, digits
        // on both sides of the point.
        const std::size_t start = pos_;
        const auto digits = [this] {
            const std::size_t from = pos_;
            while (peek() >= '0' && peek() <= '9') {
                ++pos_;
            }
            return pos_ - from;
        };
        if (peek() == '-') {
            ++pos_;
        }
        const std::size_t first = pos_;
        const std::size_t integer_digits = digits();
        if (integer_digits == 0 || (integer_digits > 1 && text_[first] == '0')) {
            return std::nullopt;
        }
        if (peek() == '.') {
            ++pos_;
            if (digits() == 0) {
                return std::nullopt;
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') {
                ++pos_;
            }
            if (digits() == 0) {
                return std::nullopt;
            }
        }
        double number = 0;
        const char* begin = text_.data() + start;
        const char* end = text_.data() + pos_;
        const auto [ptr, error] = std::from_chars(begin, end, number);
        if (error != std::errc{} || ptr != end || !std::isfinite(number)) {
            return std::nullopt;
        }
        return json_value{number};
    }

    std::optional<unsigned> hex4() noexcept {
        if (pos_ + 4 > text_.size()) {
            return std::nullopt;
        }
        unsigned value = 0;
        const char* begin = text_.data() + pos_;
        const auto [ptr, error] = std::from_chars(begin, begin + 4, value, 16);
        if (error != std::errc{} || ptr != begin + 4) {
            return std::nullopt;
        }
        pos_ += 4;
        return value;
    }

    static void append_utf8(std::string& out, std::uint32_t code) {
        const auto byte = [&out](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
        if (code < 0x80) {
            byte(code);
        } else if (code < 0x800) {
            byte(0xC0 | (code >> 6));
            byte(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            byte(0xE0 | (code >> 12));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        } else {
            byte(0xF0 | (code >> 18));
            byte(0x80 | ((code >> 12) & 0x3F));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        }
    }

    // A lone surrogate (which JavaScript strings may hold) becomes U+FFFD.
    std::optional<std::uint32_t> escaped_code_point() {
        const auto unit = hex4();
        if (!unit) {
            return std::nullopt;
        }
        if (*unit >= 0xD800 && *unit < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
            const std::size_t mark = pos_;
            pos_ += 2;
            const auto low = hex4();
            if (low && *low >= 0xDC00 && *low < 0xE000) {
                return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
            }
            pos_ = mark;
        }
        if (*unit >= 0xD800 && *unit < 0xE000) {
            return 0xFFFD;
        }
        return *unit;
    }

    std::optional<std::string> parse_string() {
        ++pos_;
        std::string out;
        while (!at_end()) {
            const char c = text_[pos_++];
            if (c == '"') {
                // JSON text is UTF-8 (RFC 8259, 8.1): what a browser writes always is.
                return is_utf8(out) ? std::optional{std::move(out)} : std::nullopt;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return std::nullopt;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (at_end()) {
                return std::nullopt;
            }
            switch (text_[pos_++]) {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    const auto code = escaped_code_point();
                    if (!code) {
                        return std::nullopt;
                    }
                    append_utf8(out, *code);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }
};

}  // namespace

const json_value* json_value::member(std::string_view key) const noexcept {
    const object* members = as_object();
    if (members == nullptr) {
        return nullptr;
    }
    const auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

std::optional<json_value> parse_json(std::string_view text) {
    return reader{text}.document();
}

}  // namespace orvanel
