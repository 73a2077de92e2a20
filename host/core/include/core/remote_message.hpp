#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/remote_devices.hpp"
#include "core/remote_pairing.hpp"
#include "core/stream_look.hpp"
#include "protocol/messages.hpp"

namespace orvanel {

// The remote's messages beyond what the table reads: the main window's page's remote-* messages
// and what it relays (remote_live) are the table's page channel, a phone's WebSocket messages and
// pairing bodies its phone channel, both bounded there. Here: what the host makes of a phone's
// messages, and the JSON it builds for the pages and the phones.

std::string remote_live_json(const remote_live& live);

/// An action a Comando phone sends, for the presenting page to apply.
struct remote_action {
    /// "next", "previous", "chorus", "black", "end", "present" or "pick".
    std::string action;
    /// For "pick": the entry of the service order (a hymn or a passage)...
    std::optional<std::int64_t> hymn_id;
    /// ...or the number or code typed in, from a page of an earlier build...
    std::string code;
    /// ...or the field's text, a number, a code or a reference, which the page reads.
    std::string text;

    friend bool operator==(const remote_action&, const remote_action&) = default;
};

/// What a device's WebSocket message is: a beat (the page is there), an action, or neither (what
/// the table's rows refuse, and a "pick" that names neither an entry, a code nor a text).
struct phone_input {
    bool beat = false;
    std::optional<remote_action> action;
};
phone_input read_phone_input(std::string_view json);

/// A phone's WebSocket message as an action: nothing for a beat, for anything the table's row
/// refuses, and for a "pick" that names neither an entry, a code nor a text.
std::optional<remote_action> parse_phone_message(std::string_view json);

/// POST /pair's body: the secret or else the code, and the name, sanitised.
std::optional<pairing_offer> parse_pair_body(std::string_view json);

/// POST /pair/wait's body: the claim.
std::optional<std::string> parse_wait_body(std::string_view json);

/// The event that hands an action to the presenting page, numbered so that a refusal names it.
std::string remote_action_event(const remote_action& action, std::int64_t press);

/// Frames the phone receives.
std::string remote_hello_frame(remote_role role, std::string_view name);
std::string remote_state_frame(const remote_live& live);
/// A press not taken, and why: "watch-only" (a Palco device), or the page's reason, with the
/// number or code asked for, or (for "no-passage") the page's words for why.
std::string remote_refused_frame(std::string_view reason, std::string_view code = {},
                                 std::string_view why = {});
/// The laptop's heartbeat.
std::string remote_beat_frame();

/// Everything the Settings row shows of the remote.
struct remote_status {
    remote_settings settings;
    bool listening = false;
    /// Why the server does not listen while it is on, for the row; empty otherwise.
    std::string error;
    /// The address of the interface that carries the default route; empty when none.
    std::string address;
    /// The port it listens on (the settings' port but for a test's port 0).
    std::uint16_t bound_port = 0;
    std::optional<pairing_view> pairing;
    std::vector<remote_device> devices;
    stream_look stream = default_stream_look();
};

/// "http://<address>:<port>", or empty when there is no address.
std::string remote_url(std::string_view address, std::uint16_t port);

/// The link of `pairing` on the server at `url` (remote_url()), its secret in the fragment, which
/// no request line or log holds; empty without a url.
std::string pairing_link(std::string_view url, const pairing_view& pairing);

/// The status object; its "url" (and the pairing's) is empty while the server does not listen.
std::string remote_status_json(const remote_status& status);
std::string remote_status_event(const remote_status& status);

/// The reply to "Copiar ligação": whether the host put a pairing's link on the clipboard.
std::string remote_copied_reply(bool copied);

}  // namespace orvanel
