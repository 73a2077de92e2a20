#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/messages.hpp"

namespace orvanel {

// The projector's replies and events, as the table's cases have their exact text (the messages
// themselves are the table's: monitors, open-audience, close-audience, live, audience-ready).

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

std::string live_state_json(const live_state& state);

/// Replies, as the resolved value of the page's Promise.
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

}  // namespace orvanel
