#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/own_hymn_message.hpp"
#include "core/remote_message.hpp"

namespace orvanel {

// The messages between the page and the host, about the projector and the own hymns: what a page may post to the
// host's "orvanel" message handler, and the JSON of the replies and events the host sends back.
// The page's messages arrive as JSON text; every field is checked here, so that the shell only
// ever relays values it has rebuilt itself and never a page's text.

/// What the audience sees: a slide of a hymn (or the idle screen when `hymn_id` is empty), at a
/// lyric size, possibly covered in black.
struct live_state {
    std::optional<std::int64_t> hymn_id;
    std::int64_t index = 0;
    double size = 0;
    bool black = false;

    friend bool operator==(const live_state&, const live_state&) = default;
};

/// One monitor as a page sees it: GDK's logical geometry, its name, and whether the asking
/// page's window is on it.
struct monitor_info {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
    bool primary = false;
    bool window = false;
    /// The asking window's own audience window is open on this monitor: a page loaded anew (after
    /// its web process died) learns from it that the projector is still on.
    bool audience = false;
};

struct monitors_request {};
struct open_audience_request {
    std::string monitor;
};
struct close_audience_request {};
struct live_message {
    live_state state;
};
struct audience_ready_request {};

// Files from outside the data folder and files written where the user chooses: each opens one of
// the desktop's file dialogs, and is answered when the user has chosen (or cancelled).

/// "Importar…": several song files, or one folder read with its sub-folders.
struct choose_import_request {
    bool folder = false;
};
/// The files just dropped on the asking window: the host kept their names from the drop itself,
/// so that a page cannot name a file the user did not hand over.
struct import_dropped_request {};
/// One own hymn as an OpenLyrics file, through a save dialog.
struct export_hymn_request {
    file_handle handle = 0;
};
/// Every own hymn, each as a file, into a folder the user chooses.
struct export_hymns_request {};
/// The service order's file (JSON text the page built), through a save dialog.
struct save_service_request {
    std::string text;
};
/// A service order's file, through an open dialog.
struct open_service_request {};

using host_message = std::variant<monitors_request, open_audience_request, close_audience_request,
                                  live_message, audience_ready_request, own_hymns_request,
                                  own_hymn_ids_request,
                                  save_hymn_request, delete_hymn_request, restore_hymn_request,
                                  keep_hymn_request, choose_import_request,
                                  import_dropped_request, export_hymn_request,
                                  export_hymns_request, save_service_request,
                                  open_service_request, remote_status_request, remote_set_request,
                                  remote_pair_request, remote_pair_cancel_request,
                                  remote_pair_accept_request, remote_revoke_request,
                                  remote_revoke_all_request, remote_live_message>;

/// Whether a message is one of the remote's, which its server answers.
template <typename message_type>
inline constexpr bool is_remote_message =
    std::is_same_v<message_type, remote_status_request> ||
    std::is_same_v<message_type, remote_set_request> ||
    std::is_same_v<message_type, remote_pair_request> ||
    std::is_same_v<message_type, remote_pair_cancel_request> ||
    std::is_same_v<message_type, remote_pair_accept_request> ||
    std::is_same_v<message_type, remote_revoke_request> ||
    std::is_same_v<message_type, remote_revoke_all_request> ||
    std::is_same_v<message_type, remote_live_message>;

/// A larger message is refused unread: the largest hymn the limits allow is well under it.
inline constexpr std::size_t max_host_message_bytes = std::size_t{256} * 1024;

/// A message read from the page, or why it was refused.
struct parsed_message {
    std::optional<host_message> message;
    std::string error;
};

/// Reads a page's message from its JSON text. Refused: anything but an object with a known
/// string `type`, an open-audience without a monitor name, and a live state whose fields are
/// missing, of the wrong kind or out of bounds (`hymnId` a whole number from 1 to 2^53-1 or
/// null, `index` a whole number from 0 to 999, `size` a number of px from 8 to 400, `black` a
/// boolean), a handle that is not a whole number from 1 to 2^53-1, a hymn that read_page_hymn()
/// refuses, a choose-import whose `what` is neither "files" nor "folder", a save-service whose
/// `text` is not the JSON text of an object, the remote's messages that remote_message's rules refuse (a port that is not a whole
/// number from 1024 to 65535, a role other than "comando" or "palco", a device that is not 16
/// hexadecimal digits, a relayed slide past its limits), and any text over
/// max_host_message_bytes. Fields the message does not use are
/// ignored.
parsed_message parse_host_message(std::string_view json);

/// `value` as a JSON string literal, quotes included.
std::string json_string(std::string_view value);

std::string live_state_json(const live_state& state);

/// Whether the reply to `message` reaches the page as its JSON text, which the page parses,
/// rather than as the value: the list of own hymns, and their store numbers. WebKit copies a
/// reply's value into the page's process value by value, which for 1,000 hymns (1.2 MB of JSON)
/// kept the host's main thread busy for about 100 ms while the page waited on it to paint; a
/// string is copied whole.
bool replies_as_text(const host_message& message) noexcept;

/// Replies, as the resolved value of the page's Promise (see replies_as_text()).
std::string monitors_reply(const std::vector<monitor_info>& monitors);
std::string opened_reply(bool opened);
std::string closed_reply();
std::string ready_reply(const std::optional<live_state>& state);

/// Events, as the `detail` of the page's "orvanel-host" event.
std::string monitors_event(const std::vector<monitor_info>& monitors);
std::string audience_closed_event();
/// The audience page died too often, and the host shows the idle screen in its place: a new
/// `open-audience` tries the page again.
std::string audience_failed_event();
std::string live_event(const live_state& state);

/// The script that hands `detail_json` to the page as an "orvanel-host" event.
std::string host_event_script(std::string_view detail_json);

}  // namespace orvanel
