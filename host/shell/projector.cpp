#include "projector.hpp"

#include "core/projector_message.hpp"
#include "page_views.hpp"
#include "shell_state.hpp"

namespace orvanel {
namespace {

live_relay::page_id id_of(WebKitWebView* view) {
    return reinterpret_cast<live_relay::page_id>(view);
}

}  // namespace

projector::projector(shell_state& state)
    : state_{state},
      audience_{state,
                {[this](GtkWidget* owner, bool tell) { audience_gone(owner, tell); },
                 [](GtkWidget* owner) { post_event(view_in(owner), audience_failed_event()); }}},
      window_removed_handler_{g_signal_connect(state.application.get(), "window-removed",
                                               G_CALLBACK(on_window_removed), this)},
      monitor_changes_{[this] { monitors_settled(); }} {}

projector::~projector() {
    if (window_removed_handler_ != 0) {
        g_signal_handler_disconnect(state_.application.get(), window_removed_handler_);
    }
}

void projector::handle(const monitors_request& /*message*/, page_call_ptr call) {
    GtkWidget* window = GTK_WIDGET(call->window());
    call->reply(monitors_reply(monitors_.describe(window, audience_.monitor_of(window))));
}

void projector::handle(const open_audience_request& message, page_call_ptr call) {
    call->reply(opened_reply(open_audience(message.monitor, call->from())));
}

void projector::handle(const close_audience_request& /*message*/, page_call_ptr call) {
    audience_.close(audience_.owner() != GTK_WIDGET(call->window()));
    call->reply(closed_reply());
}

void projector::handle(const live_message& message, page_call_ptr call) {
    if (relay_.accept(id_of(call->from()), message.state)) {
        post_event(audience_.view(), live_event(message.state));
    }
}

void projector::handle(const audience_ready_request& /*message*/, page_call_ptr call) {
    call->reply(ready_reply(relay_.last()));
}

bool projector::open_audience(const std::string& monitor_name, WebKitWebView* owner) {
    const auto [monitor, index] = monitors_.find(monitor_name);
    if (monitor == nullptr) {
        return false;
    }
    GtkWidget* owner_window = gtk_widget_get_toplevel(GTK_WIDGET(owner));
    GtkWidget* previous = audience_.owner();
    if (audience_.is_open() && previous != nullptr && previous != owner_window) {
        // Another window takes the projector over: the one that had it must know it lost it.
        post_event(view_in(previous), audience_closed_event());
    }
    relay_.open(id_of(owner));
    audience_.open(monitor, index, owner_window);
    return true;
}

void projector::audience_gone(GtkWidget* owner, bool tell_owner) {
    relay_.close();
    if (tell_owner) {
        post_event(view_in(owner), audience_closed_event());
    }
}

void projector::on_window_removed(GtkApplication* application, GtkWindow* window,
                                  gpointer self) noexcept {
    auto& me = *static_cast<projector*>(self);
    // The projector belongs to its owner's window, and must not keep the process alive once the
    // last main window is gone. Neither has anyone left to tell.
    if (GTK_WIDGET(window) == me.audience_.owner() ||
        gtk_application_get_windows(application) == nullptr) {
        me.audience_.close(false);
    }
}

void projector::monitors_settled() {
    if (audience_.is_open()) {
        GdkMonitor* monitor = audience_.monitor();
        if (!monitor_list::connected(monitor)) {
            audience_.close(true);
        } else {
            // Still there, but the layout may have moved it.
            GdkDisplay* display = gdk_display_get_default();
            for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
                if (gdk_display_get_monitor(display, i) == monitor) {
                    audience_.place(monitor, i);
                    break;
                }
            }
        }
    }
    for (WebKitWebView* view : main_window_views(state_.application.get())) {
        GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
        post_event(view, monitors_event(monitors_.describe(window, audience_.monitor_of(window))));
    }
}

}  // namespace orvanel
