/*
 * Tells whether a host message is answered as text, and builds the script that raises a host event
 * in the page.
 */
#include "core/host_message.hpp"

namespace orvanel {

bool replies_as_text(const host_message& message) noexcept {
    return row_of(message).replies_as_text;
}

// detail_json goes into the script unescaped, so it must already be valid JSON.
std::string host_event_script(std::string_view detail_json) {
    return "window.dispatchEvent(new CustomEvent(\"orvanel-host\", {detail: " +
           std::string{detail_json} + "}));";
}

}  // namespace orvanel
