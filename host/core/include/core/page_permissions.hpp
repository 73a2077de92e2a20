#pragma once

#include <optional>

#include "core/host_message.hpp"

namespace orvanel {

/// Whether a page of that kind may send `message`, as its row of the message table says
/// ("from"); when it may not, the refusal ("wrong-page"). A main window's page sends nearly
/// everything; the audience page only asks for the live state when it loads, and lists the own
/// hymns, which it shows too. Which main window owns the projector is the relay's concern, not
/// this rule's.
std::optional<refusal> refusal_for(asking_page from, const host_message& message);

}  // namespace orvanel
