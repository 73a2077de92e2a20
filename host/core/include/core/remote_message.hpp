#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/remote_devices.hpp"
#include "core/remote_pairing.hpp"

namespace orvanel {

struct json_value;

// The remote's messages: those a main window's page sends the host about it (parsed with the
// other page messages, in host_message), those a phone sends over the network, and the JSON the
// host builds for both. Every text is bounded here, so that the host relays only what it rebuilt.

/// One slide as the phone and the tablet show it.
struct remote_slide {
    std::string number;
    std::string title;
    std::string label;
    std::vector<std::string> lines;

    friend bool operator==(const remote_slide&, const remote_slide&) = default;
};

/// What is live, with the slide after it.
struct remote_live_slide {
    /// Empty for an own hymn the page has no id to give, or a chorus added by hand.
    std::optional<std::int64_t> hymn_id;
    remote_slide slide;
    bool black = false;
    std::optional<remote_slide> next;

    friend bool operator==(const remote_live_slide&, const remote_live_slide&) = default;
};

/// A hymn of the service order, for the remote's list.
struct remote_order_entry {
    std::int64_t id = 0;
    std::string number;
    std::string title;

    friend bool operator==(const remote_order_entry&, const remote_order_entry&) = default;
};

/// What the presenting page relays: nothing live (`live` empty) when nothing is presented.
struct remote_live {
    std::optional<remote_live_slide> live;
    std::vector<remote_order_entry> order;

    friend bool operator==(const remote_live&, const remote_live&) = default;
};

inline constexpr std::size_t max_remote_number_chars = 20;
inline constexpr std::size_t max_remote_title_chars = 200;
inline constexpr std::size_t max_remote_label_chars = 40;
inline constexpr std::size_t max_remote_lines = 100;
inline constexpr std::size_t max_remote_line_chars = 500;
inline constexpr std::size_t max_remote_order = 200;

// The page's messages.
struct remote_status_request {};
struct remote_set_request {
    bool enabled = false;
    std::uint16_t port = default_remote_port;
};
struct remote_pair_request {
    remote_role role = remote_role::palco;
};
struct remote_pair_cancel_request {};
struct remote_pair_accept_request {};
struct remote_revoke_request {
    std::string device;
};
struct remote_revoke_all_request {};
struct remote_live_message {
    remote_live live;
};

/// Reads the `remote-live` message's fields into `out`; returns why it is refused, or an empty
/// text. Refused: a live slide or an order entry with a field missing or of the wrong kind, a
/// text over its limit (number 20 characters, title 200, label 40, 100 lines of 500), and an
/// order of more than 200 hymns.
std::string read_remote_live(const json_value& message, remote_live& out);

std::string remote_live_json(const remote_live& live);

/// An action a Comando phone sends, for the presenting page to apply.
struct remote_action {
    /// "next", "previous", "chorus", "black", "end", "present" or "pick".
    std::string action;
    /// For "pick": the hymn of the service order...
    std::optional<std::int64_t> hymn_id;
    /// ...or the number or code typed in (at most 20 characters, letters, digits, "-" and ".").
    std::string code;

    friend bool operator==(const remote_action&, const remote_action&) = default;
};

/// A phone's WebSocket message: an action, or nothing for anything else.
std::optional<remote_action> parse_phone_message(std::string_view json);

/// POST /pair's body: the secret (32 hexadecimal digits) or the code (6 digits), and a name.
std::optional<pairing_offer> parse_pair_body(std::string_view json);

/// POST /pair/wait's body: the claim (32 hexadecimal digits).
std::optional<std::string> parse_wait_body(std::string_view json);

/// The event that hands an action to the presenting page.
std::string remote_action_event(const remote_action& action);

/// Frames the phone receives.
std::string remote_hello_frame(remote_role role, std::string_view name);
std::string remote_state_frame(const remote_live& live);
std::string remote_refused_frame();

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
};

/// "http://<address>:<port>", or empty when there is no address.
std::string remote_url(std::string_view address, std::uint16_t port);

/// The status object; its "url" (and the pairing's) is empty while the server does not listen.
std::string remote_status_json(const remote_status& status);
std::string remote_status_event(const remote_status& status);

}  // namespace orvanel
