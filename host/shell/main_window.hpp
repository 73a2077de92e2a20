#pragma once

#include <string_view>

#include <webkit2/webkit2.h>

namespace orvanel {

struct shell_state;

/// Who drives the window: the user, or a WebDriver session (test host only).
enum class window_control { user, automation };

/// The window action that toggles full screen, and the accelerator's action name for it.
inline constexpr std::string_view full_screen_action_name = "toggle-fullscreen";
inline constexpr std::string_view full_screen_action = "win.toggle-fullscreen";
/// The application action that closes every window and so ends the program (Ctrl+Q).
inline constexpr std::string_view quit_action_name = "quit";
inline constexpr std::string_view quit_action = "app.quit";
/// The window action that closes the window (Ctrl+W), and the accelerator's action name for it.
inline constexpr std::string_view close_action_name = "close";
inline constexpr std::string_view close_action = "win.close";

/// Opens a main window from the configuration: role, title, content size and minimum size,
/// frame and state, the installed or the compiled-in icon, the full-screen action, and a web
/// view on the process's web context showing the start page. The window is shown and takes the
/// keyboard focus; GTK owns it and the application ends when the last one closes.
/// A web view on the process's web context, with the test host's page script, the navigation
/// policy and the host's message handler; not yet in a window, and not yet loading anything.
WebKitWebView* create_web_view(shell_state& state, window_control control);

WebKitWebView* open_main_window(shell_state& state, window_control control);

/// Ctrl+Q: asks every main window's page whether it may close, and closes them all once every
/// one has agreed. A page that keeps its window ("Cancelar" on the unsaved-edit prompt) keeps
/// every window.
void quit_asking_pages(shell_state& state);

}  // namespace orvanel
