#pragma once

#include <optional>
#include <string>

#include "core/host_message.hpp"

namespace orvanel {

/// The two kinds of page that post to the host: the library of a main window, which an operator
/// works in, and the page of the audience window, which only shows what is live.
enum class asking_page { main_window, audience };

/// Whether a page of that kind may send `message`; when it may not, the reason for the error
/// reply. A main window's page lists the monitors, opens and closes the audience window and
/// sends what is live, keeps the own hymns, and opens the file dialogs (import, export, the
/// service order's file); the audience page only asks for the live state
/// when it loads. Either may list the own hymns, which the audience shows too. Which main window
/// owns the projector is the relay's concern, not this rule's.
std::optional<std::string> refusal_for(asking_page from, const host_message& message);

}  // namespace orvanel
