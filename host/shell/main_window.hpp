#pragma once

#include <webkit2/webkit2.h>

namespace orvanel {

struct shell_state;

/// Who drives the window: the user, or a WebDriver session (test host only).
enum class window_control { user, automation };

/// Opens a main window from the configuration: title, content size and minimum size, the
/// default icon, and a web view on the process's web context showing the start page. The
/// window is shown and takes the keyboard focus; GTK owns it and the application ends when the
/// last one closes.
WebKitWebView* open_main_window(shell_state& state, window_control control);

}  // namespace orvanel
