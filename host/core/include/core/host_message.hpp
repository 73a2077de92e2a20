#pragma once

#include <string>
#include <string_view>

#include "protocol/messages.hpp"

namespace orvanel {

// A page's messages to the host's "orvanel" script message handler. Each kind is a row of the
// message table (protocol/messages.json), from which the build generates the messages'
// structures, their reader parse_host_message() and the rows (protocol/messages.hpp): every
// field is checked there against the table's bounds, so that a handler only ever relays values
// the host rebuilt and never a page's text. The replies and events are written by each
// subsystem's messages: projector_message, own_hymn_listing, chosen_files, remote_message,
// usage_message, bible_message.

/// Whether the reply to `message` reaches the page as its JSON text, which the page parses,
/// rather than as a value (its row's replies_as_text).
bool replies_as_text(const host_message& message) noexcept;

/// The script that hands `detail_json` to the page as an "orvanel-host" event.
std::string host_event_script(std::string_view detail_json);

}  // namespace orvanel
