#pragma once

#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace orvanel {

// The pages the host talks to, found through their windows, and the one way an event reaches
// one of them.

/// The web view a window shows, or nullptr.
WebKitWebView* view_in(GtkWidget* window);

/// Each main window's view, most recently focused first (GTK lists the application's windows in
/// that order). The audience window is none of the application's windows, so its view is not
/// among them.
std::vector<WebKitWebView*> main_window_views(GtkApplication* application);

/// Whether `view` shows a page of the app's own origin.
bool shows_app_page(WebKitWebView* view);

/// Hands an event to a page as the `detail` of an "orvanel-host" event; nothing for a null view.
/// The JSON is the host's own, but its texts (a monitor's name) come from the system: a script
/// that is not valid UTF-8 is not sent at all.
void post_event(WebKitWebView* view, const std::string& detail_json);

/// Hands an event to each main window's page.
void post_to_main_windows(GtkApplication* application, const std::string& detail_json);

}  // namespace orvanel
