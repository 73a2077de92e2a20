// libFuzzer target: any bytes a page could get to the host's message handler, or a phone to the
// remote's pairing and WebSocket. Besides crashes and the sanitizers' findings, it fails when a
// message the host accepts could not be relayed as read: any message that does not read back the
// same from the JSON a page would post for it, a live state outside the table's bounds, or a
// relayed slide that does not come back the same through the JSON the host sends on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "core/host_message.hpp"
#include "core/json_reader.hpp"
#include "core/json_writer.hpp"
#include "core/projector_message.hpp"
#include "core/remote_frames.hpp"
#include "core/remote_message.hpp"
#include "core/remote_name.hpp"
#include "core/utf8.hpp"

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void check_live(const orvanel::live_state& state) {
    check(!state.hymn_id ||
          (*state.hymn_id >= 1 && *state.hymn_id <= orvanel::limits::max_safe_integer));
    check(state.index >= 0 && state.index <= orvanel::limits::live_index_max);
    check(state.size >= orvanel::limits::live_size_min &&
          state.size <= orvanel::limits::live_size_max);
    const auto again = orvanel::parse_host_message(R"({"type":"live","state":)" +
                                                   orvanel::live_state_json(state) + "}");
    check(again.message.has_value());
    check(std::get<orvanel::live_message>(*again.message).state == state);
}

void check_monitor_name(const std::string& name) {
    check(!name.empty());
    const auto read = orvanel::parse_json(orvanel::json_string(name));
    check(read.has_value() && read->as_string() != nullptr && *read->as_string() == name);
}

/// What is relayed to the phones stays within its limits and reads back the same.
void check_remote_live(const orvanel::remote_live& live) {
    check(live.order.size() <= orvanel::limits::remote_order);
    if (live.live) {
        check(live.live->slide.lines.size() <= orvanel::limits::remote_lines);
    }
    const std::string json = orvanel::remote_live_json(live);
    const auto again = orvanel::parse_host_message(R"({"type":"remote-live",)" + json.substr(1));
    check(again.message.has_value());
    check(std::get<orvanel::remote_live_message>(*again.message).live == live);
}

/// A phone's texts: whatever arrives, the host keeps only a bounded, plain name.
void check_phone(std::string_view text) {
    if (const auto offer = orvanel::parse_pair_body(text)) {
        check(offer->secret.empty() != offer->code.empty());
        check(orvanel::utf8_length(offer->name) <= orvanel::max_device_name_chars);
        check(orvanel::sanitise_device_name(offer->name) == offer->name);
    }
    if (const auto action = orvanel::parse_phone_message(text)) {
        const auto event = orvanel::parse_json(orvanel::remote_action_event(*action, 1));
        check(event.has_value() && event->as_object() != nullptr);
    }
    (void)orvanel::parse_wait_body(text);
}

/// Any bytes on a device's connection: the meter never reads past what it was given, and once it
/// refuses it refuses for good, however the bytes are split.
void check_frames(const std::uint8_t* data, std::size_t size) {
    orvanel::websocket_meter whole{1000};
    orvanel::websocket_meter split{1000};
    const bool at_once = whole.take({data, size}) && whole.count_frames();
    const std::size_t half = size / 2;
    const bool in_two =
        split.take({data, half}) && split.count_frames() && split.take({data + half, size - half});
    check(at_once == !whole.over());
    check(in_two == !split.over());
    check(!whole.take({data, size}) == whole.over());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text{reinterpret_cast<const char*>(data), size};
    check_phone(text);
    check_frames(data, size);
    const orvanel::parsed_message parsed = orvanel::parse_host_message(text);
    if (!parsed.message) {
        // Every refusal is one of the table's codes, with the type it had when it had one.
        check(!orvanel::code_name(parsed.error.code).empty());
        return 0;
    }
    const auto again = orvanel::parse_host_message(orvanel::message_json(*parsed.message));
    check(again.message.has_value() && *again.message == *parsed.message);
    if (const auto* live = std::get_if<orvanel::live_message>(&*parsed.message)) {
        check_live(live->state);
    } else if (const auto* open = std::get_if<orvanel::open_audience_request>(&*parsed.message)) {
        check_monitor_name(open->monitor);
    } else if (const auto* save = std::get_if<orvanel::save_service_request>(&*parsed.message)) {
        // The host writes a service order's file only when it reads back as a JSON object.
        const auto read = orvanel::parse_json(save->text);
        check(read.has_value() && read->as_object() != nullptr);
    } else if (const auto* remote = std::get_if<orvanel::remote_live_message>(&*parsed.message)) {
        check_remote_live(remote->live);
    }
    return 0;
}
