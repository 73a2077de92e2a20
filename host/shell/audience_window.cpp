#include "audience_window.hpp"

#include <exception>
#include <string>
#include <utility>

#include "core/identity.hpp"
#include "idle_screen.hpp"
#include "main_window.hpp"
#include "page_recovery.hpp"
#include "shell_state.hpp"

namespace orvanel {
namespace {

constexpr const char* audience_role = "audience";
constexpr const char* audience_query = "?view=audience";

// The audience window shows no pointer and takes no pointer input: nothing on it is for the
// operator, and a pointer left resting on the projector would show over the lyrics. Without
// pointer events the page never asks for a cursor of its own, so the blank one set here stays.
gboolean on_audience_pointer(GtkWidget* /*view*/, GdkEvent* event, gpointer /*data*/) noexcept {
    switch (event->type) {
        case GDK_MOTION_NOTIFY:
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_SCROLL:
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_UPDATE:
        case GDK_TOUCH_END:
            return TRUE;
        default:
            return FALSE;
    }
}

void on_audience_view_realized(GtkWidget* view, gpointer /*data*/) noexcept {
    GdkDisplay* display = gtk_widget_get_display(view);
    const auto blank = adopt(gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR));
    gdk_window_set_cursor(gtk_widget_get_window(view), blank.get());
    gdk_window_set_cursor(gtk_widget_get_window(gtk_widget_get_toplevel(view)), blank.get());
}

}  // namespace

audience_window::audience_window(shell_state& state, listener events)
    : state_{state}, events_{std::move(events)} {}

audience_window::~audience_window() {
    if (fail_idle_ != 0) {
        g_source_remove(fail_idle_);
    }
    if (window_ != nullptr) {
        g_signal_handlers_disconnect_by_data(window_, this);
        gtk_widget_destroy(window_);
    }
}

GdkMonitor* audience_window::monitor_of(GtkWidget* window) const noexcept {
    return window != nullptr && window == owner_ ? monitor_.get() : nullptr;
}

void audience_window::open(GdkMonitor* monitor, int index, GtkWidget* owner) {
    owner_ = owner;
    if (window_ == nullptr) {
        build();
    } else if (view_ == nullptr) {
        show_page();
    }
    place(monitor, index);
}

void audience_window::build() {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* gtk_window = GTK_WINDOW(window);
    gtk_window_set_role(gtk_window, audience_role);
    gtk_window_set_title(gtk_window, std::string{state_.context->main_window.title}.c_str());
    gtk_window_set_decorated(gtk_window, FALSE);
    // The keyboard stays with the operator's window: keys typed there must keep stepping the
    // slides while the projector shows them.
    gtk_window_set_accept_focus(gtk_window, FALSE);
    gtk_window_set_focus_on_map(gtk_window, FALSE);
    gtk_window_set_skip_taskbar_hint(gtk_window, TRUE);
    gtk_window_set_skip_pager_hint(gtk_window, TRUE);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroyed), this);
    window_ = window;
    tell_owner_ = true;
    show_page();
}

void audience_window::show_page() {
    if (GtkWidget* previous = gtk_bin_get_child(GTK_BIN(window_))) {
        gtk_widget_destroy(previous);
    }
    WebKitWebView* view = create_web_view(state_, window_control::user);
    // The view's own ground shows until the page paints, a second or more on a slow laptop: the
    // stage's teal there, rather than a white flash in front of the congregation.
    const GdkRGBA stage_teal{6.0 / 255, 77.0 / 255, 89.0 / 255, 1.0};
    webkit_web_view_set_background_color(view, &stage_teal);
    gtk_widget_add_events(GTK_WIDGET(view),
                          GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(view, "event", G_CALLBACK(on_audience_pointer), nullptr);
    g_signal_connect_after(view, "realize", G_CALLBACK(on_audience_view_realized), nullptr);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));

    const std::string uri = std::string{app_origin} + "/" +
                            std::string{state_.context->main_window.page} + audience_query;
    webkit_web_view_load_uri(view, uri.c_str());
    // The audience page holds nothing of its own: loaded again, it asks for the live slide. A
    // page that dies at every load would flicker in front of the congregation for ever, so after
    // repeated deaths the host's own idle screen takes its place.
    recover_dead_pages(view, uri,
                       {"showing the idle screen instead of loading it again",
                        [this](WebKitWebView* /*view*/) { page_failed(); }});
    view_ = view;
    gtk_widget_show_all(window_);
}

void audience_window::page_failed() {
    // Called while the view's own signal runs: the view goes in an idle.
    if (fail_idle_ == 0) {
        fail_idle_ = g_idle_add(on_show_idle_screen, this);
    }
}

gboolean audience_window::on_show_idle_screen(gpointer self) noexcept {
    auto& me = *static_cast<audience_window*>(self);
    me.fail_idle_ = 0;
    if (me.window_ == nullptr || me.view_ == nullptr) {
        return G_SOURCE_REMOVE;
    }
    gtk_widget_destroy(GTK_WIDGET(me.view_));
    me.view_ = nullptr;
    GtkWidget* idle = new_idle_screen(*me.state_.context->assets);
    gtk_container_add(GTK_CONTAINER(me.window_), idle);
    gtk_widget_show_all(me.window_);
    // The window keeps its size, so GTK would redraw only what changed in its layout: all of it
    // has, from the dead page's last frame to the idle screen.
    gtk_widget_queue_draw(idle);
    try {
        if (me.events_.failed) {
            me.events_.failed(me.owner_);
        }
    } catch (const std::exception& e) {
        g_warning("audience page failed: %s", e.what());
    }
    return G_SOURCE_REMOVE;
}

void audience_window::place(GdkMonitor* monitor, int index) {
    monitor_.reset(GDK_MONITOR(g_object_ref(monitor)));
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    GtkWindow* window = GTK_WINDOW(window_);
    // A window manager puts the window in full screen on that monitor; with none, nothing would,
    // so the window is also moved and sized to cover the monitor itself.
    gtk_window_move(window, geometry.x, geometry.y);
    gtk_window_resize(window, geometry.width, geometry.height);
    gtk_window_fullscreen_on_monitor(window, gtk_widget_get_screen(window_), index);
    gtk_widget_show_all(window_);
}

void audience_window::close(bool tell_owner) {
    if (window_ != nullptr) {
        tell_owner_ = tell_owner;
        // The rest happens in the destroy handler, which also hears a destruction from elsewhere.
        gtk_widget_destroy(window_);
    }
}

void audience_window::on_destroyed(GtkWidget* /*window*/, gpointer self) noexcept {
    try {
        static_cast<audience_window*>(self)->torn_down();
    } catch (const std::exception& e) {
        g_warning("audience window closed: %s", e.what());
    } catch (...) {
        g_warning("audience window closed: unknown exception");
    }
}

void audience_window::torn_down() {
    GtkWidget* owner = std::exchange(owner_, nullptr);
    const bool tell_owner = std::exchange(tell_owner_, true);
    window_ = nullptr;
    view_ = nullptr;
    monitor_.reset();
    if (fail_idle_ != 0) {
        g_source_remove(fail_idle_);
        fail_idle_ = 0;
    }
    if (events_.gone) {
        events_.gone(owner, tell_owner);
    }
}

}  // namespace orvanel
