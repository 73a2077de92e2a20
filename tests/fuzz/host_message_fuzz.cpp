// libFuzzer target: any bytes a page could get to the host's message handler. Besides crashes and
// the sanitizers' findings, it fails when a message the host accepts could not be relayed as read:
// a live state outside its bounds, or one that does not come back the same through the JSON the
// host sends on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "core/host_message.hpp"
#include "core/json_reader.hpp"

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

void check_live(const orvanel::live_state& state) {
    check(!state.hymn_id || (*state.hymn_id >= 1 && *state.hymn_id <= 9007199254740991));
    check(state.index >= 0 && state.index <= 999);
    check(state.size >= 8 && state.size <= 400);
    const auto again =
        orvanel::parse_host_message(R"({"type":"live","state":)" + orvanel::live_state_json(state) + "}");
    check(again.message.has_value());
    check(std::get<orvanel::live_message>(*again.message).state == state);
}

void check_monitor_name(const std::string& name) {
    check(!name.empty());
    const auto read = orvanel::parse_json(orvanel::json_string(name));
    check(read.has_value() && read->as_string() != nullptr && *read->as_string() == name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text{reinterpret_cast<const char*>(data), size};
    const orvanel::parsed_message parsed = orvanel::parse_host_message(text);
    check(parsed.message.has_value() == parsed.error.empty());
    if (!parsed.message) {
        return 0;
    }
    if (const auto* live = std::get_if<orvanel::live_message>(&*parsed.message)) {
        check_live(live->state);
    } else if (const auto* open = std::get_if<orvanel::open_audience_request>(&*parsed.message)) {
        check_monitor_name(open->monitor);
    } else if (const auto* save = std::get_if<orvanel::save_service_request>(&*parsed.message)) {
        // The host writes a service order's file only when it reads back as a JSON object.
        const auto read = orvanel::parse_json(save->text);
        check(read.has_value() && read->as_object() != nullptr);
    }
    return 0;
}
