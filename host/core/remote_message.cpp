#include "core/remote_message.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include "core/host_message.hpp"
#include "core/json_reader.hpp"
#include "core/remote_address.hpp"
#include "core/remote_name.hpp"

namespace orvanel {
namespace {

constexpr double max_safe_integer = 9007199254740991.0;
constexpr std::size_t max_phone_message_bytes = 4096;
constexpr std::size_t max_pick_code_chars = 20;

std::optional<std::int64_t> whole_number(const json_value* value, double min, double max) {
    const double* number = value != nullptr ? value->as_number() : nullptr;
    if (number == nullptr || !(*number >= min && *number <= max) || std::trunc(*number) != *number) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*number);
}

const std::string* string_member(const json_value& value, std::string_view key) {
    const json_value* member = value.member(key);
    return member != nullptr ? member->as_string() : nullptr;
}

/// The text of `key` when it is a string of at most `limit` characters.
bool read_text(const json_value& value, std::string_view key, std::size_t limit, std::string& out) {
    const std::string* text = string_member(value, key);
    if (text == nullptr || utf8_length(*text) > limit) {
        return false;
    }
    out = *text;
    return true;
}

std::string read_slide(const json_value& value, std::string_view what, remote_slide& out) {
    if (value.as_object() == nullptr) {
        return std::string{what} + " is not an object";
    }
    if (!read_text(value, "number", max_remote_number_chars, out.number)) {
        return std::string{what} + ".number is not a text of at most 20 characters";
    }
    if (!read_text(value, "title", max_remote_title_chars, out.title)) {
        return std::string{what} + ".title is not a text of at most 200 characters";
    }
    if (!read_text(value, "label", max_remote_label_chars, out.label)) {
        return std::string{what} + ".label is not a text of at most 40 characters";
    }
    const json_value* lines = value.member("lines");
    const auto* items = lines != nullptr ? std::get_if<json_value::array>(&lines->data) : nullptr;
    if (items == nullptr || items->size() > max_remote_lines) {
        return std::string{what} + ".lines is not a list of at most 100 lines";
    }
    for (const auto& line : *items) {
        const std::string* text = line.as_string();
        if (text == nullptr || utf8_length(*text) > max_remote_line_chars) {
            return std::string{what} + ".lines holds a line that is not a text of at most 500 characters";
        }
        out.lines.push_back(*text);
    }
    return {};
}

std::string slide_json(const remote_slide& slide) {
    std::string lines = "[";
    for (const auto& line : slide.lines) {
        if (lines.size() > 1) {
            lines += ',';
        }
        lines += json_string(line);
    }
    return R"("number":)" + json_string(slide.number) + R"(,"title":)" + json_string(slide.title) +
           R"(,"label":)" + json_string(slide.label) + R"(,"lines":)" + lines + "]";
}

std::string live_json(const std::optional<remote_live_slide>& live) {
    if (!live) {
        return "null";
    }
    std::string out = R"({"hymnId":)";
    out.append(live->hymn_id ? std::to_string(*live->hymn_id) : "null").append(",");
    out.append(slide_json(live->slide)).append(R"(,"black":)").append(live->black ? "true" : "false");
    out.append(R"(,"next":)");
    if (live->next) {
        out.append("{").append(slide_json(*live->next)).append("}");
    } else {
        out.append("null");
    }
    return out.append("}");
}

std::string order_json(const std::vector<remote_order_entry>& order) {
    std::string out = "[";
    for (const auto& entry : order) {
        if (out.size() > 1) {
            out += ',';
        }
        out += R"({"id":)" + std::to_string(entry.id) + R"(,"number":)" + json_string(entry.number) +
               R"(,"title":)" + json_string(entry.title) + "}";
    }
    return out + "]";
}

bool is_pick_code_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '.';
}

std::optional<json_value> small_object(std::string_view json) {
    if (json.size() > max_phone_message_bytes) {
        return std::nullopt;
    }
    auto value = parse_json(json);
    if (!value || value->as_object() == nullptr) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string read_remote_live(const json_value& message, remote_live& out) {
    const json_value* live = message.member("live");
    if (live == nullptr) {
        return "live is missing";
    }
    if (!live->is_null()) {
        remote_live_slide slide;
        if (std::string problem = read_slide(*live, "live", slide.slide); !problem.empty()) {
            return problem;
        }
        const json_value* hymn = live->member("hymnId");
        if (hymn != nullptr && !hymn->is_null()) {
            slide.hymn_id = whole_number(hymn, 1, max_safe_integer);
            if (!slide.hymn_id) {
                return "live.hymnId is neither a whole number from 1 to 2^53-1 nor null";
            }
        }
        const json_value* black = live->member("black");
        if (black == nullptr || black->as_bool() == nullptr) {
            return "live.black is not a boolean";
        }
        slide.black = *black->as_bool();
        const json_value* next = live->member("next");
        if (next != nullptr && !next->is_null()) {
            remote_slide after;
            if (std::string problem = read_slide(*next, "live.next", after); !problem.empty()) {
                return problem;
            }
            slide.next = std::move(after);
        }
        out.live = std::move(slide);
    }
    const json_value* order = message.member("order");
    const auto* items = order != nullptr ? std::get_if<json_value::array>(&order->data) : nullptr;
    if (items == nullptr || items->size() > max_remote_order) {
        return "order is not a list of at most 200 hymns";
    }
    for (const auto& item : *items) {
        remote_order_entry entry;
        const auto id = whole_number(item.member("id"), 1, max_safe_integer);
        if (!id || !read_text(item, "number", max_remote_number_chars, entry.number) ||
            !read_text(item, "title", max_remote_title_chars, entry.title)) {
            return "order holds an entry without an id, a number of at most 20 characters and a "
                   "title of at most 200";
        }
        entry.id = *id;
        out.order.push_back(std::move(entry));
    }
    return {};
}

std::string remote_live_json(const remote_live& live) {
    return R"({"live":)" + live_json(live.live) + R"(,"order":)" + order_json(live.order) + "}";
}

std::optional<remote_action> parse_phone_message(std::string_view json) {
    const auto value = small_object(json);
    if (!value) {
        return std::nullopt;
    }
    const std::string* type = string_member(*value, "type");
    const std::string* action = string_member(*value, "action");
    if (type == nullptr || *type != "action" || action == nullptr) {
        return std::nullopt;
    }
    constexpr std::array<std::string_view, 6> plain{"next", "previous", "chorus", "black", "end", "present"};
    if (std::ranges::find(plain, *action) != plain.end()) {
        return remote_action{*action, std::nullopt, {}};
    }
    if (*action != "pick") {
        return std::nullopt;
    }
    if (const json_value* hymn = value->member("hymnId"); hymn != nullptr) {
        const auto id = whole_number(hymn, 1, max_safe_integer);
        return id ? std::optional{remote_action{"pick", id, {}}} : std::nullopt;
    }
    const std::string* code = string_member(*value, "code");
    if (code == nullptr || code->empty() || code->size() > max_pick_code_chars ||
        !std::ranges::all_of(*code, is_pick_code_char)) {
        return std::nullopt;
    }
    return remote_action{"pick", std::nullopt, *code};
}

std::optional<pairing_offer> parse_pair_body(std::string_view json) {
    const auto value = small_object(json);
    if (!value) {
        return std::nullopt;
    }
    pairing_offer offer;
    const std::string* secret = string_member(*value, "secret");
    const std::string* code = string_member(*value, "code");
    if (secret != nullptr && is_hex(*secret, 32)) {
        offer.secret = *secret;
    } else if (code != nullptr && code->size() == 6 &&
               std::ranges::all_of(*code, [](char c) { return c >= '0' && c <= '9'; })) {
        offer.code = *code;
    } else {
        return std::nullopt;
    }
    const std::string* name = string_member(*value, "name");
    offer.name = sanitise_device_name(name != nullptr ? *name : std::string_view{});
    return offer;
}

std::optional<std::string> parse_wait_body(std::string_view json) {
    const auto value = small_object(json);
    const std::string* claim = value ? string_member(*value, "claim") : nullptr;
    if (claim == nullptr || !is_hex(*claim, 32)) {
        return std::nullopt;
    }
    return *claim;
}

std::string remote_action_event(const remote_action& action) {
    std::string out = R"({"type":"remote-action","action":)" + json_string(action.action);
    if (action.hymn_id) {
        out += R"(,"hymnId":)" + std::to_string(*action.hymn_id);
    } else if (!action.code.empty()) {
        out += R"(,"code":)" + json_string(action.code);
    }
    return out + "}";
}

std::string remote_hello_frame(remote_role role, std::string_view name) {
    return R"({"type":"hello","role":)" + json_string(role_name(role)) + R"(,"name":)" +
           json_string(name) + "}";
}

std::string remote_state_frame(const remote_live& live) {
    return R"({"type":"state","live":)" + live_json(live.live) + R"(,"order":)" +
           order_json(live.order) + "}";
}

std::string remote_refused_frame() {
    return R"({"type":"refused"})";
}

std::string remote_url(std::string_view address, std::uint16_t port) {
    if (address.empty()) {
        return {};
    }
    return "http://" + url_host(address) + ":" + std::to_string(port);
}

std::string remote_status_json(const remote_status& status) {
    const std::uint16_t port = status.bound_port != 0 ? status.bound_port : status.settings.port;
    // A link only while there is a server behind it.
    const std::string url = status.listening ? remote_url(status.address, port) : std::string{};
    std::string pairing = "null";
    if (status.pairing) {
        const auto& p = *status.pairing;
        pairing = R"({"role":)" + json_string(role_name(p.role)) + R"(,"url":)" +
                  json_string(url.empty() ? std::string{} : url + "/pair#" + p.secret) +
                  R"(,"code":)" + json_string(p.code) + R"(,"expires":)" +
                  std::to_string(p.expires) + R"(,"check":)" + json_string(p.check) +
                  R"(,"device":)" + json_string(p.device) + "}";
    }
    std::string devices = "[";
    for (const auto& d : status.devices) {
        if (devices.size() > 1) {
            devices += ',';
        }
        devices += R"({"id":)" + json_string(d.id) + R"(,"role":)" + json_string(role_name(d.role)) +
                   R"(,"name":)" + json_string(d.name) + R"(,"lastSeen":)" +
                   std::to_string(d.last_seen) + R"(,"address":)" + json_string(d.address) + "}";
    }
    return std::string{R"({"enabled":)"} + (status.settings.enabled ? "true" : "false") +
           R"(,"port":)" + std::to_string(status.settings.port) + R"(,"listening":)" +
           (status.listening ? "true" : "false") + R"(,"error":)" + json_string(status.error) +
           R"(,"address":)" + json_string(status.address) + R"(,"url":)" + json_string(url) +
           R"(,"pairing":)" + pairing + R"(,"devices":)" + devices + "]}";
}

std::string remote_status_event(const remote_status& status) {
    std::string body = remote_status_json(status);
    return R"({"type":"remote-status",)" + body.substr(1);
}

}  // namespace orvanel
