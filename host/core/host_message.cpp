#include "core/host_message.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "core/json_reader.hpp"

namespace orvanel {
namespace {

// JavaScript's largest integer that a double holds exactly: a hymn's id is at most this, so
// that the page and the host read the same id.
constexpr double max_safe_integer = 9007199254740991.0;

// Everything a page relays is bounded, so that what reaches the audience page is something the
// audience can draw: a size past 400 px fits no word on any projector and one under 8 px is
// unreadable, and no hymn has a thousand slides.
constexpr double min_size = 8;
constexpr double max_size = 400;
constexpr double max_index = 999;

/// The whole number in `value` when it lies within [min, max]; nothing for any other value.
std::optional<std::int64_t> whole_number(const json_value* value, double min, double max) {
    const double* number = value != nullptr ? value->as_number() : nullptr;
    if (number == nullptr || !(*number >= min && *number <= max) || std::trunc(*number) != *number) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*number);
}

parsed_message refused(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

parsed_message parse_live(const json_value& message) {
    const json_value* state = message.member("state");
    if (state == nullptr || state->as_object() == nullptr) {
        return refused("live: state is not an object");
    }
    live_state live;
    const json_value* hymn = state->member("hymnId");
    if (hymn == nullptr) {
        return refused("live: state.hymnId is missing");
    }
    if (!hymn->is_null()) {
        live.hymn_id = whole_number(hymn, 1, max_safe_integer);
        if (!live.hymn_id) {
            return refused("live: state.hymnId is neither a whole number from 1 to 2^53-1 nor null");
        }
    }
    const auto index = whole_number(state->member("index"), 0, max_index);
    if (!index) {
        return refused("live: state.index is not a whole number from 0 to 999");
    }
    live.index = *index;
    const json_value* size = state->member("size");
    const double* size_number = size != nullptr ? size->as_number() : nullptr;
    // Written so that NaN fails too.
    if (size_number == nullptr || !(*size_number >= min_size && *size_number <= max_size)) {
        return refused("live: state.size is not a number of px from 8 to 400");
    }
    live.size = *size_number;
    const json_value* black = state->member("black");
    const bool* black_value = black != nullptr ? black->as_bool() : nullptr;
    if (black_value == nullptr) {
        return refused("live: state.black is not a boolean");
    }
    live.black = *black_value;
    return {live_message{live}, {}};
}

/// The handle in `key`: a whole number from 1 to 2^53-1.
std::optional<file_handle> handle_member(const json_value& message, std::string_view key) {
    const auto number = whole_number(message.member(key), 1, max_safe_integer);
    return number ? std::optional{static_cast<file_handle>(*number)} : std::nullopt;
}

parsed_message parse_save_hymn(const json_value& message) {
    save_hymn_request save;
    const json_value* handle = message.member("handle");
    if (handle == nullptr || !handle->is_null()) {
        save.handle = handle_member(message, "handle");
        if (!save.handle) {
            return refused("save-hymn: handle is neither a handle nor null");
        }
    }
    const json_value* hymn = message.member("hymn");
    if (hymn == nullptr) {
        return refused("save-hymn: hymn");
    }
    if (std::string problem = read_page_hymn(*hymn, save.hymn); !problem.empty()) {
        return refused("save-hymn: " + problem);
    }
    return {std::move(save), {}};
}

parsed_message parse_remote(const std::string& type, const json_value& message) {
    if (type == "remote-status") {
        return {remote_status_request{}, {}};
    }
    if (type == "remote-set") {
        const json_value* enabled = message.member("enabled");
        if (enabled == nullptr || enabled->as_bool() == nullptr) {
            return refused("remote-set: enabled is not a boolean");
        }
        const auto port = whole_number(message.member("port"), 1024, 65535);
        if (!port) {
            return refused("remote-set: port is not a whole number from 1024 to 65535");
        }
        return {remote_set_request{*enabled->as_bool(), static_cast<std::uint16_t>(*port)}, {}};
    }
    if (type == "remote-pair") {
        const json_value* role = message.member("role");
        const auto named = role != nullptr && role->as_string() != nullptr
                               ? role_named(*role->as_string())
                               : std::nullopt;
        if (!named) {
            return refused(R"(remote-pair: role is neither "comando" nor "palco")");
        }
        return {remote_pair_request{*named}, {}};
    }
    if (type == "remote-pair-cancel") {
        return {remote_pair_cancel_request{}, {}};
    }
    if (type == "remote-pair-accept") {
        return {remote_pair_accept_request{}, {}};
    }
    if (type == "remote-revoke") {
        const json_value* device = message.member("device");
        const std::string* id = device != nullptr ? device->as_string() : nullptr;
        if (id == nullptr || !is_hex(*id, 16)) {
            return refused("remote-revoke: device is not a device's id");
        }
        return {remote_revoke_request{*id}, {}};
    }
    if (type == "remote-revoke-all") {
        return {remote_revoke_all_request{}, {}};
    }
    if (type == "remote-live") {
        remote_live live;
        if (std::string problem = read_remote_live(message, live); !problem.empty()) {
            return refused("remote-live: " + problem);
        }
        return {remote_live_message{std::move(live)}, {}};
    }
    return refused("unknown message type " + json_string(type));
}

std::string number_json(double value) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc{}) {
        return "0";
    }
    return {buffer.data(), end};
}

std::string monitors_json(const std::vector<monitor_info>& monitors) {
    std::string out = "[";
    for (const auto& monitor : monitors) {
        if (out.size() > 1) {
            out += ',';
        }
        out += R"({"name":)" + json_string(monitor.name) + R"(,"x":)" + std::to_string(monitor.x) +
               R"(,"y":)" + std::to_string(monitor.y) + R"(,"width":)" +
               std::to_string(monitor.width) + R"(,"height":)" + std::to_string(monitor.height) +
               R"(,"scale":)" + std::to_string(monitor.scale) + R"(,"primary":)" +
               (monitor.primary ? "true" : "false") + R"(,"window":)" +
               (monitor.window ? "true" : "false") + R"(,"audience":)" +
               (monitor.audience ? "true" : "false") + "}";
    }
    return out + "]";
}

}  // namespace

parsed_message parse_host_message(std::string_view json) {
    if (json.size() > max_host_message_bytes) {
        return refused("the message is too large");
    }
    const auto value = parse_json(json);
    if (!value || value->as_object() == nullptr) {
        return refused("the message is not an object");
    }
    const json_value* type_value = value->member("type");
    const std::string* type = type_value != nullptr ? type_value->as_string() : nullptr;
    if (type == nullptr) {
        return refused("the message has no type");
    }
    if (*type == "monitors") {
        return {monitors_request{}, {}};
    }
    if (*type == "open-audience") {
        const json_value* monitor = value->member("monitor");
        const std::string* name = monitor != nullptr ? monitor->as_string() : nullptr;
        if (name == nullptr || name->empty()) {
            return refused("open-audience: monitor is not a monitor's name");
        }
        return {open_audience_request{*name}, {}};
    }
    if (*type == "close-audience") {
        return {close_audience_request{}, {}};
    }
    if (*type == "live") {
        return parse_live(*value);
    }
    if (*type == "audience-ready") {
        return {audience_ready_request{}, {}};
    }
    if (*type == "own-hymns") {
        return {own_hymns_request{}, {}};
    }
    if (*type == "own-hymn-ids") {
        return {own_hymn_ids_request{}, {}};
    }
    if (*type == "save-hymn") {
        return parse_save_hymn(*value);
    }
    if (*type == "delete-hymn" || *type == "keep-hymn") {
        const auto handle = handle_member(*value, "handle");
        if (!handle) {
            return refused(*type + ": handle is not a handle");
        }
        if (*type == "delete-hymn") {
            return {delete_hymn_request{*handle}, {}};
        }
        return {keep_hymn_request{*handle}, {}};
    }
    if (*type == "restore-hymn") {
        const auto trash = handle_member(*value, "trash");
        if (!trash) {
            return refused("restore-hymn: trash is not a handle");
        }
        return {restore_hymn_request{*trash}, {}};
    }
    if (*type == "choose-import") {
        const json_value* what = value->member("what");
        const std::string* word = what != nullptr ? what->as_string() : nullptr;
        if (word == nullptr || (*word != "files" && *word != "folder")) {
            return refused(R"(choose-import: what is neither "files" nor "folder")");
        }
        return {choose_import_request{*word == "folder"}, {}};
    }
    if (*type == "import-dropped") {
        return {import_dropped_request{}, {}};
    }
    if (*type == "export-hymn") {
        const auto handle = handle_member(*value, "handle");
        if (!handle) {
            return refused("export-hymn: handle is not a handle");
        }
        return {export_hymn_request{*handle}, {}};
    }
    if (*type == "export-hymns") {
        return {export_hymns_request{}, {}};
    }
    if (*type == "save-service") {
        const json_value* text = value->member("text");
        const std::string* content = text != nullptr ? text->as_string() : nullptr;
        // The host writes only what it can read back as an object: never a page's stray text.
        const auto read = content != nullptr ? parse_json(*content) : std::nullopt;
        if (!read || read->as_object() == nullptr) {
            return refused("save-service: text is not the JSON text of an object");
        }
        return {save_service_request{*content}, {}};
    }
    if (*type == "open-service") {
        return {open_service_request{}, {}};
    }
    if (type->starts_with("remote-")) {
        return parse_remote(*type, *value);
    }
    return refused("unknown message type " + json_string(*type));
}

std::string json_string(std::string_view value) {
    constexpr std::string_view hex = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += hex[byte >> 4];
                    out += hex[byte & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string live_state_json(const live_state& state) {
    return R"({"hymnId":)" + (state.hymn_id ? std::to_string(*state.hymn_id) : "null") +
           R"(,"index":)" + std::to_string(state.index) + R"(,"size":)" +
           number_json(state.size) + R"(,"black":)" + (state.black ? "true" : "false") + "}";
}

std::string monitors_reply(const std::vector<monitor_info>& monitors) {
    return R"({"monitors":)" + monitors_json(monitors) + "}";
}

std::string opened_reply(bool opened) {
    return opened ? R"({"opened":true})" : R"({"opened":false})";
}

std::string closed_reply() {
    return R"({"closed":true})";
}

std::string ready_reply(const std::optional<live_state>& state) {
    return R"({"state":)" + (state ? live_state_json(*state) : "null") + "}";
}

std::string monitors_event(const std::vector<monitor_info>& monitors) {
    return R"({"type":"monitors","monitors":)" + monitors_json(monitors) + "}";
}

std::string audience_closed_event() {
    return R"({"type":"audience-closed"})";
}

std::string audience_failed_event() {
    return R"({"type":"audience-failed"})";
}

std::string live_event(const live_state& state) {
    return R"({"type":"live","state":)" + live_state_json(state) + "}";
}

bool replies_as_text(const host_message& message) noexcept {
    return std::holds_alternative<own_hymns_request>(message) ||
           std::holds_alternative<own_hymn_ids_request>(message);
}

std::string host_event_script(std::string_view detail_json) {
    return "window.dispatchEvent(new CustomEvent(\"orvanel-host\", {detail: " +
           std::string{detail_json} + "}));";
}

}  // namespace orvanel
