#include "core/host_message.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "core/json_reader.hpp"

namespace orvanel {
namespace {

// JavaScript's largest integer that a double holds exactly.
constexpr double max_safe_integer = 9007199254740991.0;

std::optional<std::int64_t> integer(const json_value* value) {
    const double* number = value != nullptr ? value->as_number() : nullptr;
    if (number == nullptr || std::trunc(*number) != *number || std::fabs(*number) > max_safe_integer) {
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
        live.hymn_id = integer(hymn);
        if (!live.hymn_id) {
            return refused("live: state.hymnId is neither an integer nor null");
        }
    }
    const auto index = integer(state->member("index"));
    if (!index || *index < 0) {
        return refused("live: state.index is not an integer of at least 0");
    }
    live.index = *index;
    const json_value* size = state->member("size");
    const double* size_number = size != nullptr ? size->as_number() : nullptr;
    if (size_number == nullptr || !(*size_number > 0)) {
        return refused("live: state.size is not a number above 0");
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

std::string host_event_script(std::string_view detail_json) {
    return "window.dispatchEvent(new CustomEvent(\"orvanel-host\", {detail: " +
           std::string{detail_json} + "}));";
}

}  // namespace orvanel
