#include "monitor_changes.hpp"

#include <exception>
#include <utility>

namespace orvanel {

monitor_changes::monitor_changes(std::function<void()> settled) : settled_{std::move(settled)} {
    if (GdkDisplay* display = gdk_display_get_default()) {
        added_handler_ =
            g_signal_connect(display, "monitor-added", G_CALLBACK(on_monitors_changed), this);
        removed_handler_ =
            g_signal_connect(display, "monitor-removed", G_CALLBACK(on_monitors_changed), this);
    }
}

monitor_changes::~monitor_changes() {
    if (idle_ != 0) {
        g_source_remove(idle_);
    }
    if (GdkDisplay* display = gdk_display_get_default()) {
        for (const gulong handler : {added_handler_, removed_handler_}) {
            if (handler != 0) {
                g_signal_handler_disconnect(display, handler);
            }
        }
    }
}

void monitor_changes::on_monitors_changed(GdkDisplay* /*display*/, GdkMonitor* /*monitor*/,
                                          gpointer self) noexcept {
    // One change of the screen's layout comes as several signals, with GDK's list half updated
    // in between: act once it has settled.
    auto& me = *static_cast<monitor_changes*>(self);
    if (me.idle_ == 0) {
        me.idle_ = g_idle_add(on_monitors_settled, self);
    }
}

gboolean monitor_changes::on_monitors_settled(gpointer self) noexcept {
    auto& me = *static_cast<monitor_changes*>(self);
    me.idle_ = 0;
    try {
        me.settled_();
    } catch (const std::exception& e) {
        g_warning("monitors changed: %s", e.what());
    } catch (...) {
        g_warning("monitors changed: unknown exception");
    }
    return G_SOURCE_REMOVE;
}

}  // namespace orvanel
