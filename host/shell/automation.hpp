#pragma once

#include <webkit2/webkit2.h>

namespace orvanel {

struct shell_state;

/// Lets WebKitWebDriver drive the context; its sessions get their windows from
/// open_main_window(). Only when the hooks ask for automation.
void enable_automation(shell_state& state, WebKitWebContext* context);

/// Keeps a driven application alive until the session asks for its first window.
void hold_for_automation(shell_state& state);

}  // namespace orvanel
