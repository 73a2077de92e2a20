/*
 * Reaches pages by walking from GTK windows to the web view each holds, and delivers events by
 * running a script in that view; nothing is cached, so each call sees the windows as they are
 * then.
 */
#include "page_views.hpp"

#include "core/host_message.hpp"
#include "core/identity.hpp"
#include "core/utf8.hpp"

namespace orvanel {

WebKitWebView* view_in(GtkWidget* window) {
    // Only a direct child counts: a view packed inside another container gives nullptr. A non-null
    // `window` must be a GtkBin.
    GtkWidget* child = window != nullptr ? gtk_bin_get_child(GTK_BIN(window)) : nullptr;
    return child != nullptr && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

std::vector<WebKitWebView*> main_window_views(GtkApplication* application) {
    std::vector<WebKitWebView*> views;
    // The list belongs to the application, so it is not freed here.
    for (GList* item = gtk_application_get_windows(application); item != nullptr;
         item = item->next) {
        if (WebKitWebView* view = view_in(GTK_WIDGET(item->data))) {
            views.push_back(view);
        }
    }
    return views;
}

bool shows_app_page(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    // A view that has loaded nothing yet has a null URI and counts as not the app's.
    return uri != nullptr && is_app_uri(uri);
}

void post_event(WebKitWebView* view, const std::string& detail_json) {
    if (view == nullptr) {
        return;
    }
    const std::string script = host_event_script(detail_json);
    if (!is_utf8(script)) {
        g_warning("an event for the page is not valid UTF-8; not sent");
        return;
    }
    // Returns without waiting; with no callback, a script error in the page goes unreported here.
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void post_to_main_windows(GtkApplication* application, const std::string& detail_json) {
    for (WebKitWebView* view : main_window_views(application)) {
        post_event(view, detail_json);
    }
}

}  // namespace orvanel
